#pragma once
// A layout with a fixed number of element slots, filled by index later. An
// empty slot occupies the default size; with a fixed size set every slot
// occupies it. Each element is kept counted by its slot.

#include <map>
#include <unordered_map>

#include "widgets/layout/TvLayoutBase.h"

namespace tavrin {

class TvLayoutWithDelayInit : public TvLayoutBase {
public:
    static TvLayoutWithDelayInit* node(int type, float limit, float hGap, float vGap, float defaultWidth,
                                       float defaultHeight, int fitMode, int maxCount);
    static TvLayoutWithDelayInit* create(int type, float limit, float hGap, float vGap, float defaultWidth,
                                         float defaultHeight, int fitMode, int maxCount) {
        return node(type, limit, hGap, vGap, defaultWidth, defaultHeight, fitMode, maxCount);
    }
    ~TvLayoutWithDelayInit() override;
    CORVEL_SCRIPT_OBJECT("TvLayoutWithDelayInit", TvLayoutBase);

    virtual bool init(int type, float limit, float hGap, float vGap, float defaultWidth, float defaultHeight,
                      int fitMode, int maxCount);
    // Replaces another node in the slot (false for the node already there);
    // an index at or past the count grows it, index < 0 appends. The first
    // node inserted while a default size is 0 gives both defaults.
    bool insertElement(engine::Node* node, int index, bool refresh) override;
    bool removeElement(engine::Node* node, bool refresh) override { return removeElement(node, refresh, false); }
    // With shift the later slots move down one and the count shrinks.
    virtual bool removeElement(engine::Node* node, bool refresh, bool shift);
    virtual bool removeElementByIndex(int index, bool refresh, bool shift);
    virtual void removeAllExistElement(bool resetCount);
    virtual int getElementMaxCount() const { return m_nElementMaxCount; }
    virtual void setElementMaxCount(int count);
    virtual engine::Node* getActualElement(int index) const { return getElementAtIndex(index); }
    virtual bool getIgnoreActualElmentSize() const { return m_bIgnoreActualElmentSize; }
    virtual void setIgnoreActualElmentSize(bool ignore);
    virtual float getFixedWidth() const { return m_fFixedWidth; }
    virtual void setFixedWidth(float width);
    virtual float getFixedHeight() const { return m_fFixedHeight; }
    virtual void setFixedHeight(float height);
    float getDefaultElementWidth() const { return m_fDefaultElementWidth; }
    void setDefaultElementWidth(float width);
    float getDefaultElementHeight() const { return m_fDefaultElementHeight; }
    void setDefaultElementHeight(float height);

    int getElementCount() const override { return m_nElementMaxCount; }
    engine::Node* getElementAtIndex(int index) const override;
    void getElementRect(engine::Node* node, engine::Rect& rect) override;
    // Walks the filled slots of the render range only.
    void renderPosition() override;
    void setPositionForElement(engine::Node* node, const engine::Rect& rect) override;
    void setPositionForElement(engine::Node* node, const engine::Rect& rect,
                               const engine::Point& anchorOffset) override;
    // The slot of `node`, -1 when it is not an element.
    int indexOfElement(const engine::Node* node) const;
    // Number of filled slots.
    int getExistElementCount() const { return static_cast<int>(m_mElements.size()); }

protected:
    TvLayoutWithDelayInit() = default;
    bool init(int type, float limit, float hGap, float vGap, int fitMode, engine::Array* elements) override;
    // The slot's element leaves the layout and is released.
    void dropElement(int index);

    bool m_bIgnoreActualElmentSize = false;
    int m_nElementMaxCount = 0;
    std::map<int, engine::RefPtr<engine::Node>> m_mElements;
    std::unordered_map<const engine::Node*, int> m_mElementIndices;  // the slot of each element
    float m_fFixedWidth = 0;
    float m_fFixedHeight = 0;
    float m_fDefaultElementWidth = 0;
    float m_fDefaultElementHeight = 0;
};

}  // namespace tavrin
