/*
 * Gives horizontal strips their endless range, their slanted drift and the reordering of their
 * elements. initStrip takes the starting offset as the baseline that runCardFlowEffect measures
 * from, and each step moves that baseline on. Reordering changes the list alone, so the caller has
 * to set the moved element's position.
 */
#include "widgets/cards/TvEndlessStrip.h"

namespace tavrin {

namespace {
constexpr float kEndless = 100000000.0f;
}

bool TvEndlessStrip::initStrip(const engine::Size& viewSize, engine::Node* container, int scrollStyle) {
    if (!initWithViewSize(viewSize, container)) return false;
    m_nScrollStyle = scrollStyle;
    // The drift's baseline is where the content starts: the first step drifts.
    m_fLastOffsetX = getContentOffset().x;
    return true;
}

engine::Point TvEndlessStrip::minContainerOffset() {
    engine::Point p = TvScrollView::minContainerOffset();
    p.x = -kEndless;
    return p;
}

engine::Point TvEndlessStrip::maxContainerOffset() {
    engine::Point p = TvScrollView::maxContainerOffset();
    p.x = kEndless;
    return p;
}

float TvEndlessStrip::screenX(const engine::Point& inContainer) const {
    return m_pContainer->convertToWorldSpace(inContainer).x - convertToWorldSpace(engine::Point(0, 0)).x;
}

float TvEndlessStrip::clipWidth() const {
    engine::Rect clip;
    return getScissorRect(clip) ? clip.size.width : m_tViewSize.width;
}

engine::Node* TvEndlessStrip::getCurrentSelectedCell() {
    const float offset = getContentOffset().x;
    for (const auto& element : m_pElements) {
        // The match is exact: an element at x -320 is found at offset 320 but not at 319.5.
        if (element->getPosition().x + offset == 0) return element.get();
    }
    return nullptr;
}

void TvEndlessStrip::runCardFlowEffect() {
    const float x = getContentOffset().x;
    if (m_eCardFlowType == 0) {
        // With ratio 0.5, a change of offset from 0 to -100 moves the elements by -50 on y.
        const float drift = (x - m_fLastOffsetX) * m_fScrollAngelRatio;
        if (drift != 0) {
            for (const auto& element : m_pElements) element->setPosition(element->getPosition() + engine::Point(0, drift));
        }
    }
    // Updated with the drift off too, so that switching it on does not add the travel made
    // meanwhile.
    m_fLastOffsetX = x;
}

void TvEndlessStrip::moveFirstToEnd() {
    // The RefPtr keeps the element alive while it is out of the list. The list must not be empty.
    engine::RefPtr<engine::Node> first = m_pElements.front();
    m_pElements.erase(m_pElements.begin());
    m_pElements.push_back(first);
}

void TvEndlessStrip::moveLastToFront() {
    engine::RefPtr<engine::Node> last = m_pElements.back();
    m_pElements.pop_back();
    m_pElements.insert(m_pElements.begin(), last);
}

int TvEndlessStrip::indexOfElement(engine::Node* node) const {
    for (size_t i = 0; i < m_pElements.size(); ++i)
        if (m_pElements[i].get() == node) return static_cast<int>(i);
    return -1;
}

}  // namespace tavrin
