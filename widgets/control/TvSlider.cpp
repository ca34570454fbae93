/*
 * Turns touches into a value and the value into the look of a track, a thumb and a progress bar. A
 * touch is clamped to the track and converted by valueForLocation; setValue then clamps to the
 * range, lays the parts out and sends the change event. needsLayout does the reverse conversion,
 * from value to thumb position. The selected flag marks a drag that began with an accepted press.
 */
#include "widgets/control/TvSlider.h"

#include <algorithm>

#include "engine/touch/Touch.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvObjectEventDispathcerCenter.h"
#include "events/touch/TvTouchEvent.h"
#include "host/constants/EventTypes.h"

namespace tavrin {

namespace {
// Serves the three create overloads. A slider whose init fails is released here; otherwise it is
// autoreleased, so a caller that wants to keep it must retain it or add it to a parent.
template <class A>
TvSlider* makeSlider(A symbol) {
    auto* slider = new TvSlider(symbol);
    if (!slider->init()) {
        slider->release();
        return nullptr;
    }
    slider->autorelease();
    return slider;
}
}  // namespace

TvSlider* TvSlider::create(const std::string& symbolName) { return makeSlider(symbolName); }
TvSlider* TvSlider::create(const char* symbolName) { return makeSlider(symbolName); }
TvSlider* TvSlider::create(int symbolId) { return makeSlider(symbolId); }

bool TvSlider::init() {
    if (!TvMovieClip::init()) return false;
    TvControl::init();
    TvBaseEventDispatcher* own = getEventDispatcher();
    mapEventListener(own, TOUCH_EVENT_DOWN, this, tv_event_selector(TvSlider::touchBegan), 0);
    mapEventListener(own, TOUCH_EVENT_MOVE, this, tv_event_selector(TvSlider::touchMoved), 0);
    mapEventListener(own, TOUCH_EVENT_UP_ANYWAY, this, tv_event_selector(TvSlider::touchEnded), 0);
    engine::Node* thumb = getChildButtonByLongTagStr("sliderThumb");
    engine::Sprite* track = getChildSpriteByLongTagStr("sliderTrack");
    engine::Sprite* progress = getChildSpriteByLongTagStr("SliderProgress");
    // The symbol's own parts are used only when all three are found; if one is missing, all three
    // are replaced by default sprites.
    if (thumb && track && progress) {
        m_pThumbSprite = thumb;
        m_pBackgroundSprite = track;
        m_pProgressSprite = progress;
    } else {
        generateDefaultSprite();
    }
    // Each of these calls ends in setValue, so layout runs, and events may go out, during creation
    // already.
    setMinimumValue(0);
    setMaximumValue(1);
    setValue(0);
    return true;
}

void TvSlider::generateDefaultSprite() {
    engine::Sprite* track = engine::Sprite::create("sliderTrack.png");
    engine::Sprite* progress = engine::Sprite::create("sliderProgress.png");
    engine::Sprite* thumb = engine::Sprite::create("sliderThumb.png");
    engine::Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) {
        // A slider with no size of its own is as wide as its track and as
        // high as its tallest part, so that the track starts at x 0 where
        // the thumb's travel does.
        size = track ? track->getContentSize() : engine::Size();
        if (thumb) size.height = std::max(size.height, thumb->getContentSize().height);
        if (progress) size.height = std::max(size.height, progress->getContentSize().height);
    }
    if (track) {
        track->setAnchorPoint(engine::Point(0.5f, 0.5f));
        track->setPosition(engine::Point(size.width * 0.5f, size.height * 0.5f));
        addChild(track);
    }
    if (progress) {
        // Anchored at its left edge, so that a wider texture rect grows to the right from x 0.
        progress->setAnchorPoint(engine::Point(0, 0.5f));
        progress->setPosition(engine::Point(0, size.height * 0.5f));
        addChild(progress);
    }
    if (thumb) {
        thumb->setPosition(engine::Point(0, size.height * 0.5f));
        addChild(thumb);
    }
    // A sprite that could not be created is stored as null; needsLayout then does nothing, while
    // the value still works.
    m_pBackgroundSprite = track;
    m_pProgressSprite = progress;
    m_pThumbSprite = thumb;
    setContentSize(getBoundRectAsSelf(true).size);
}

float TvSlider::trackWidth() const {
    return m_pBackgroundSprite ? m_pBackgroundSprite->getContentSize().width : 0;
}

void TvSlider::setValue(float value) {
    m_fValue = std::max(m_fMinimumValue, std::min(value, m_fMaximumValue));
    needsLayout();
    // Sent on every call, even when the clamped value is unchanged. Layout comes first, so the
    // thumb has already moved when listeners run.
    if (TvBaseEventDispatcher* d = TvObjectEventDispathcerCenter::instance()->getEventDispatcherByNode(this)) {
        d->dispatchEvent(TvEvent::gerTvEvent(CONTROL_EVENT_VALUECHANGED, getTag()));
    }
}

void TvSlider::setMinimumValue(float value) {
    m_fMinimumValue = value;
    // Keeps the range above zero by pushing the other limit: minimum 5 with maximum 1 makes the
    // maximum 6. The value is then clamped again.
    if (value >= m_fMaximumValue) m_fMaximumValue = value + 1;
    setValue(m_fValue);
}

void TvSlider::setMaximumValue(float value) {
    m_fMaximumValue = value;
    if (value <= m_fMinimumValue) m_fMinimumValue = value - 1;
    setValue(m_fValue);
}

void TvSlider::needsLayout() {
    // TvControl::init triggers a layout before init has picked the parts, so this check is needed.
    if (!m_pThumbSprite || !m_pBackgroundSprite || !m_pProgressSprite) return;
    const float range = m_fMaximumValue - m_fMinimumValue;
    // With range 0 to 10, value 2.5 and a track 200 wide, t is 0.25 and x is 50.
    const float t = range > 0 ? (m_fValue - m_fMinimumValue) / range : 0;
    const float x = t * trackWidth();
    m_pThumbSprite->setPosition(engine::Point(x, m_pThumbSprite->getPosition().y));
    engine::Rect rect = m_pProgressSprite->getTextureRect();
    // The progress sprite is cropped to x, not stretched, so its picture keeps its proportions.
    rect.size.width = x;
    m_pProgressSprite->setTextureRect(rect, m_pProgressSprite->isTextureRectRotated(), rect.size);
}

engine::Point TvSlider::locationFromTouch(engine::Touch* touch) const {
    engine::Point p = convertTouchToNodeSpace(touch);
    // A finger beyond either end of the track counts as being at that end.
    p.x = std::max(0.0f, std::min(p.x, trackWidth()));
    return p;
}

float TvSlider::valueForLocation(const engine::Point& location) const {
    const float width = trackWidth();
    // Avoids a division by zero when there is no track. Otherwise x 50 on a 200 wide track with
    // range 0 to 10 gives 2.5.
    if (width <= 0) return m_fMinimumValue;
    return m_fMinimumValue + location.x / width * (m_fMaximumValue - m_fMinimumValue);
}

bool TvSlider::isTouchInside(engine::Touch* touch) const {
    if (!touch) return false;
    engine::Point p = touch->getLocation();
    // The bounding box is in the parent's space, so the touch has to be converted to that space
    // too.
    if (getParent()) p = getParent()->convertToNodeSpace(p);
    engine::Rect box = getBoundingBox();
    const float thumbWidth = m_pThumbSprite ? m_pThumbSprite->getContentSize().width : 0;
    // Half a thumb is added on both sides, for a thumb resting at an end: with a thumb 40 wide, a
    // box from 0 to 200 becomes -20 to 220.
    box.origin.x -= thumbWidth * 0.5f;
    box.size.width += thumbWidth;
    return box.containsPoint(p);
}

void TvSlider::touchBegan(TvEvent* event) {
    // Comes before the test, so a press that a disabled slider refuses is stopped as well.
    event->stopImmediatePropagation();
    engine::Touch* touch = static_cast<TvTouchEvent*>(event)->getPTouch();
    if (isTouchInside(touch) && isEnabled() && isVisible()) sliderBegan(locationFromTouch(touch));
}

void TvSlider::touchMoved(TvEvent* event) {
    event->stopImmediatePropagation();
    engine::Touch* touch = static_cast<TvTouchEvent*>(event)->getPTouch();
    if (touch) sliderMoved(locationFromTouch(touch));
}

void TvSlider::touchEnded(TvEvent* event) { sliderEnded(engine::Point()); }

void TvSlider::sliderBegan(const engine::Point& location) {
    // Set before the value, so that listeners of the change event already see the slider as
    // selected.
    setSelected(true);
    setValue(valueForLocation(location));
}

void TvSlider::sliderMoved(const engine::Point& location) { setValue(valueForLocation(location)); }

void TvSlider::sliderEnded(const engine::Point& location) {
    // The location argument is not used, as touchEnded passes an empty point; the final value is
    // read back from the thumb. Without an accepted press no final event is sent. The flag must be
    // cleared after this test.
    if (isSelected() && m_pThumbSprite) setValue(valueForLocation(m_pThumbSprite->getPosition()));
    setSelected(false);
}

}  // namespace tavrin
