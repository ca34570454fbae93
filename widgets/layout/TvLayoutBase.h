#pragma once
// A node that places its elements in rows wrapping at a width limit
// (type 2) or in columns wrapping at a height limit (type 1).
//
// Layout space: x grows to the right from 0, y is 0 at the top line and
// grows negative downwards; an element rectangle's origin is its top-left
// corner. Element i is placed at its rectangle plus the final offsets,
// below the top line.
//
// Rectangles are recomputed only when marked dirty, and a pass restarts at
// the first changed slot: the rectangles before it and the running
// row/column state there are kept. setIsPosDirty(true), forceCallNextPosition
// and the size setters of the subclasses redo every slot.

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/containers/Array.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/node/TvBaseNode.h"

namespace tavrin {

class TvLayoutBase : public TvBaseNode {
public:
    static constexpr int kGrowInColumns = 1;
    static constexpr int kGrowInRows = 2;
    static constexpr int kFitModeCheckFirst = 2;

    // type 1: limit is the column height; type 2: the row width.
    static TvLayoutBase* node(int type, float limit, float hGap, float vGap, int fitMode, engine::Array* elements);
    static TvLayoutBase* create(int type, float limit, float hGap, float vGap, int fitMode, engine::Array* elements) {
        return node(type, limit, hGap, vGap, fitMode, elements);
    }
    CORVEL_SCRIPT_OBJECT("TvLayoutBase", TvBaseNode);

    virtual bool init(int type, float limit, float hGap, float vGap, int fitMode, engine::Array* elements);
    // Index < 0 appends.
    virtual void insertElementArr(engine::Array* nodes, int index, bool refresh);
    virtual bool insertElement(engine::Node* node, int index, bool refresh);
    virtual bool removeElement(engine::Node* node, bool refresh);
    virtual int getElementCount() const;
    // Null for an empty slot or an index outside the elements.
    virtual engine::Node* getElementAtIndex(int index) const;
    virtual float getFinalOffsetX() const { return m_fFinalOffsetX; }
    virtual void setFinalOffsetX(float offset, bool render);
    virtual float getFinalOffsetY() const { return m_fFinalOffsetY; }
    virtual void setFinalOffsetY(float offset, bool render);
    // Recomputes the rectangles when dirty.
    virtual void callNextPosition();
    // callNextPosition, then renderPosition.
    virtual void refresh();
    // Places the elements of getRenderStartIndex() .. getRenderEndIndex()-1.
    virtual void renderPosition();
    virtual bool getIsAutoOffsetAnchorPoint() const { return m_bIsAutoOffsetAnchorPoint; }
    virtual void setIsAutoOffsetAnchorPoint(bool on, bool refresh);
    virtual int getRenderStartIndex() const { return 0; }
    virtual int getRenderEndIndex() const { return getElementCount(); }
    virtual void makeNodeRemoveFromStage(engine::Node* node);
    // The element's rectangle: its visible bounds, the origin relative to
    // the node's position.
    virtual void getElementRect(engine::Node* node, engine::Rect& rect);
    virtual void setPositionForElement(engine::Node* node, const engine::Rect& rect);
    virtual void setPositionForElement(engine::Node* node, const engine::Rect& rect, const engine::Point& anchorOffset);
    virtual void calNextPositionForExtendsV(bool force);
    virtual void calNextPositionForExtendsH(bool force);
    // Moves a node that has another parent into the layout.
    virtual void checkElementInLayout(engine::Node* node);

    void forceCallNextPosition();
    bool getIsPosDirty() const { return m_bIsPosDirty; }
    // true redoes every slot.
    void setIsPosDirty(bool dirty);
    bool getIsElementWithFixedSize() const { return m_bIsElementWithFixedSize; }
    void setIsElementWithFixedSize(bool fixed) { m_bIsElementWithFixedSize = fixed; }

    int getLayoutType() const { return m_nLayoutType; }
    float getTopLine() const { return m_fTopLine; }
    void setTopLine(float topLine) { m_fTopLine = topLine; }
    // The computed rectangle of slot `index` (empty outside them).
    engine::Rect getElementRectAtIndex(int index) const;
    int getComputedRectCount() const { return static_cast<int>(m_vElementRects.size()); }
    engine::Array* getLayoutElements() const { return m_pLayoutElements.get(); }

protected:
    TvLayoutBase() = default;
    // Rectangles from `index` on must be recomputed.
    void markDirtyFrom(int index);
    // Only the element of slot `index` changed: a pass stops once the
    // placement after it runs as before.
    void markSlotChanged(int index);
    // The element rectangle of slot i, as the placement measures it.
    virtual void measureSlot(int index, engine::Rect& rect);
    // Told after a pass: rectangles from `from` to `to` (inclusive) were
    // recomputed, the ones after `to` are as they were.
    virtual void onElementRectsChanged(int from, int to) {}

    int m_nLayoutType = 0;
    float m_fLineWidth = 0;
    float m_fLineHeight = 0;
    float m_fHorizontalGap = 0;
    float m_fVerticalGap = 0;
    int m_nFitMode = 0;
    float m_fFinalOffsetX = 0;
    float m_fFinalOffsetY = 0;
    float m_fTopLine = 0;
    engine::RefPtr<engine::Array> m_pLayoutElements;
    bool m_bIsAutoOffsetAnchorPoint = true;
    bool m_bIsPosDirty = true;
    std::vector<engine::Rect> m_vElementRects;
    std::vector<engine::Point> m_vAnchorOffsets;
    bool m_bIsElementWithFixedSize = false;

private:
    // Running state of a placement pass before a slot is placed.
    struct PassState {
        float x = 0, y = 0, line = 0;  // line: row height or column width so far
        int inLine = 0;
        bool operator==(const PassState& o) const {
            return x == o.x && y == o.y && line == o.line && inLine == o.inLine;
        }
    };
    void place(bool force, bool rows);
    int m_nDirtyFrom = 0;
    int m_nDirtyTo = -1;  // last slot that changed; INT_MAX: everything from m_nDirtyFrom
    std::vector<PassState> m_vPassStates;  // one per computed rectangle
};

}  // namespace tavrin
