#pragma once
// A grid scroller: items placed by index on a grid inside a container that
// the finger drags along one axis and a release throws with a stepped
// inertia. Horizontal grids fill columns of `rows` items from the top;
// vertical grids fill rows of `columns` items from the top of the view.
//
// Only a window of at most rows x columns x 3 items is attached to the
// container; it follows the container at every draw.

#include "engine/base/RefPtr.h"
#include "engine/containers/Array.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/node/TvBaseNode.h"

namespace engine {
class ActionEase;
}

namespace tavrin {

class TvEvent;

class TvScroller : public TvBaseNode {
public:
    // `rect` is the view (the clip); `size` the node's content size.
    static TvScroller* node(engine::Array* items, const engine::Rect& rect, bool horizontal, int rows, int columns,
                            float cellWidth, float cellHeight, float startX, float startY, const engine::Size& size);
    ~TvScroller() override;
    CORVEL_SCRIPT_OBJECT("TvScroller", TvBaseNode);

    // Index < 0 or past the end appends.
    void addItem(engine::Node* item, int index);
    void addItems(engine::Array* items, int index);
    bool removeItem(int index);
    bool removeItem(engine::Node* item);
    bool exchangeItems(int a, int b);
    // Every item to its grid place.
    void refreshPositions();
    // The window of attached items, recomputed in full.
    void refreshItems();
    // Moves the container along the axis by `delta`, kept inside the
    // limits, in 0.5 s.
    void move(float delta);
    void moveWithAction(float delta, engine::ActionEase* ease);
    void touchMove(TvEvent* event);
    void touchUp(TvEvent* event);
    void setInertia(float inertia) { m_fInertia = inertia; }
    float getInertia() const { return m_fInertia; }
    void setContainerPosition(const engine::Point& position);
    engine::Point getContainerPosition() const;
    // The per-frame bound check while a throw runs.
    void update(float dt) override;
    void visit(engine::RenderContext* context, const engine::AffineTransform& parentToWorld) override;

    engine::Node* getContainer() const { return m_pContainer.get(); }
    engine::Array* getItems() const { return m_pItems.get(); }
    int getWindowStart() const { return m_nWindowStart; }
    int getWindowSize() const { return m_nWindowSize; }
    // The grid place of item `index`.
    engine::Point positionOfIndex(int index) const;

protected:
    TvScroller() = default;
    bool init(engine::Array* items, const engine::Rect& rect, bool horizontal, int rows, int columns,
              float cellWidth, float cellHeight, float startX, float startY, const engine::Size& size);
    int windowCapacity() const;
    // The container position nearest to `p` inside the limits.
    engine::Point clampToLimits(const engine::Point& p) const;
    void followContainer(bool full);

    engine::RefPtr<engine::Array> m_pItems;
    engine::RefPtr<TvBaseNode> m_pContainer;
    engine::Rect m_tViewRect;
    bool m_bHorizontal = true;
    int m_nRowCount = 1;
    int m_nColumnCount = 1;
    float m_fCellWidth = 0;
    float m_fCellHeight = 0;
    float m_fStartX = 0;
    float m_fStartY = 0;
    float m_fInertia = 15;
    float m_fLastMove = 0;
    int m_nWindowSize = 0;
    int m_nWindowStart = -1;  // -1: nothing attached yet
    bool m_bCheckingBounds = false;
};

}  // namespace tavrin
