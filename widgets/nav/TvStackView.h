#pragma once
// Shows exactly one node of a list inside a container node: the view at
// the shown index is the container's only child. The container and the
// list are kept counted; an index without a view shows nothing and is
// kept.

#include "engine/base/RefPtr.h"
#include "engine/containers/Array.h"
#include "engine/nodes/Node.h"

namespace tavrin {

class TvStackView : public engine::Ref {
public:
    // The container is not refreshed yet.
    static TvStackView* node(engine::Node* container, engine::Array* views, int index);
    static TvStackView* create(engine::Node* container, engine::Array* views, int index) {
        return node(container, views, index);
    }
    CORVEL_SCRIPT_OBJECT("TvStackView", engine::Ref);

    // -1 appends; another index outside 0 .. count changes nothing.
    void addElement(engine::Node* view, int index);
    // -1 removes the last; another index outside the list changes nothing.
    void removeElement(int index);
    void removeElement(engine::Node* view);
    void setViews(engine::Array* views);
    engine::Array* getViews() const { return m_pViews.get(); }
    void setCurrentShowIndex(int index);
    void setCurrentShowView(engine::Node* view);
    int getCurrentShowIndex() const { return m_nCurrentShowIndex; }
    // The view at the shown index becomes the container's only child.
    void refreshContainer();

    engine::Node* getContainerNode() const { return m_pContainerNode.get(); }
    engine::Node* getViewAt(int index) const;
    int viewCount() const { return m_pViews ? static_cast<int>(m_pViews->count()) : 0; }

private:
    TvStackView(engine::Node* container, engine::Array* views, int index);

    engine::RefPtr<engine::Node> m_pContainerNode;
    engine::RefPtr<engine::Array> m_pViews;
    int m_nCurrentShowIndex;
};

}  // namespace tavrin
