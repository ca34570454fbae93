#pragma once
// A row of nodes inside a clipped node; the row follows the finger along
// its axis (x for a horizontal row, y for a vertical one) without limits.

#include "engine/base/RefPtr.h"
#include "engine/containers/Array.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/node/TvBaseNode.h"

namespace tavrin {

class TvEvent;

class TvRowSlider : public TvBaseNode {
public:
    static TvRowSlider* node(engine::Array* items, const engine::Rect& clipRect, bool horizontal, float itemSpace,
                             float startX, float startY, const engine::Size& size);
    CORVEL_SCRIPT_OBJECT("TvRowSlider", TvBaseNode);

    // Items one after the other from the start point, `itemSpace` apart
    // (a vertical row grows downwards).
    void updateAllPositions();
    void touchMove(TvEvent* event);
    // The row slider keeps its row as built: these do nothing.
    void touchUp(TvEvent* event) {}
    void addItem(engine::Node* item, int index) {}
    void removeItem(int index) {}
    void removeItem(engine::Node* item) {}
    void exchangeItems(int a, int b) {}
    void updatePositionsFromIndex(int index) {}
    void setContainerPosition(const engine::Point& position) {}
    engine::Point getContainerPosition() const { return engine::Point(0, 0); }

    engine::Node* getRowContainer() const { return m_pRowContainer.get(); }

private:
    TvRowSlider(engine::Array* items, const engine::Rect& clipRect, bool horizontal, float itemSpace, float startX,
                float startY, const engine::Size& size);
    bool initSlider();

    engine::RefPtr<engine::Array> m_pRowItems;
    bool m_bRowHorizontal;
    float m_fItemSpace;
    float m_fRowStartX;
    float m_fRowStartY;
    engine::RefPtr<TvBaseNode> m_pRowContainer;
    engine::Size m_tRowSize;
    engine::Rect m_tClipRect;
};

}  // namespace tavrin
