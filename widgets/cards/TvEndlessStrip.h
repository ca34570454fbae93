#pragma once
// What the endless horizontal strips share: limits of +-100,000,000 points
// on x (the content never stops at an end), elements that leave one side
// of the view move to the other end of the row, and the slanted drift of
// the card views (elements keep to a line rising `r` points per point of
// horizontal travel).
//
// Edges are measured from the view's left edge in world space, so a strip
// works wherever it sits on the screen.

#include "widgets/scroll/TvScrollView.h"

namespace tavrin {

class TvEndlessStrip : public TvScrollView {
public:
    CORVEL_SCRIPT_OBJECT("TvEndlessStrip", TvScrollView);

    engine::Point minContainerOffset() override;
    engine::Point maxContainerOffset() override;

    // 0 switches the drift on.
    void setCardFlowType(int type) { m_eCardFlowType = type; }
    int getCardFlowType() const { return m_eCardFlowType; }
    void setScrollAngelRatio(float ratio) { m_fScrollAngelRatio = ratio; }
    float getScrollAngelRatio() const { return m_fScrollAngelRatio; }
    // Stored for scripts that read it back; the layout does not use it.
    void setExtraSpaceWidth(float width) { m_fExtraSpaceWidth = width; }
    float getExtraSpaceWidth() const { return m_fExtraSpaceWidth; }
    // The element aligned with the view's left edge, or null.
    engine::Node* getCurrentSelectedCell();

    // Moves every element by the drift of the offset change since the last step.
    virtual void runCardFlowEffect();
    // A hook for subclasses (empty).
    virtual void setCellScale(engine::Node* node) {}

protected:
    TvEndlessStrip() = default;
    bool initStrip(const engine::Size& viewSize, engine::Node* container, int scrollStyle);
    // x of a container point measured from the view's left edge on screen.
    float screenX(const engine::Point& inContainer) const;
    float clipWidth() const;
    void moveFirstToEnd();
    void moveLastToFront();
    int indexOfElement(engine::Node* node) const;

    int m_eCardFlowType = 0;
    float m_fLastOffsetX = 0;
    float m_fScrollAngelRatio = 0;
    float m_fExtraSpaceWidth = 0;
};

}  // namespace tavrin
