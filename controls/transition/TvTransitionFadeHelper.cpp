/*
 * Animates alpha, and optionally scale and position, on top of the base helper's timer. Each start
 * method arms that timer, then gives every element a tagged sequence of a delay followed by the
 * effect. The timer decides when the transition is over, not the actions, so the delays and
 * durations have to fit within it.
 */
#include "controls/transition/TvTransitionFadeHelper.h"

#include <cstdlib>

#include "engine/actions/ActionInterval.h"
#include "host/actions/TvAlphaTo.h"

namespace tavrin {

namespace {
// 1.3 − 1 in single precision.
constexpr float kZoomGrowth = 0.29999995f;
constexpr float kZoom = 1.3f;

// The shared tag lets the next start find and stop an effect that is still running on the element.
void runTagged(engine::Node* node, engine::Action* action) {
    action->setTag(TvTransitionFadeHelper::kFadeActionTag);
    node->runAction(action);
}
}  // namespace

TvTransitionFadeHelper* TvTransitionFadeHelper::create() {
    auto* h = new TvTransitionFadeHelper();
    if (!h->init()) {
        h->release();
        return nullptr;
    }
    h->autorelease();
    return h;
}

float TvTransitionFadeHelper::randomFraction() { return static_cast<float>(lrand48() * (1.0 / 2147483648.0)); }

// Elements are held by reference and nothing here removes them, so they take part in later
// transitions too.
void TvTransitionFadeHelper::addElement(engine::Node* element) {
    if (element) m_pFadeElements.emplace_back(element);
}

std::vector<engine::Node*> TvTransitionFadeHelper::elementsNow() const {
    std::vector<engine::Node*> out;
    for (const auto& e : m_pFadeElements) out.push_back(e.get());
    if (out.empty() && m_pView) out.push_back(m_pView);
    return out;
}

// Shifts the position by 0.3 of the rect's centre, so that growth to 1.3 leaves the centre in
// place. For a rect at (0, 0) of 100 by 40 and position (200, 100), the result is about (185, 94).
engine::Point TvTransitionFadeHelper::zoomedPosition(engine::Node* element, const engine::Point& p) {
    const engine::Rect r = element->getBoundRectAsSelf(true);
    return engine::Point(p.x - (r.size.width * 0.5f + r.origin.x) * kZoomGrowth,
                         p.y - (r.size.height * 0.5f + r.origin.y) * kZoomGrowth);
}

void TvTransitionFadeHelper::startTransitionIn(bool reverse) {
    TvTransitionBaseHelper::startTransitionIn(reverse);
    for (engine::Node* element : elementsNow()) {
        element->stopActionByTag(kFadeActionTag);
        // Hidden before the delay begins, or the element would show until its turn comes.
        element->setAlpha(0);
        // At most 0.3 s of delay plus 0.2 s of fading ends at 0.5 s, the base in-time.
        const float delay = randomFraction() * m_fMaxElementDelay;
        engine::FiniteTimeAction* effect = TvAlphaTo::create(m_fFadeDuration, 1.0f);
        if (m_bZoomEffect) {
            // Read before the zoomed position is set, since this is where MoveTo must bring the
            // element back.
            const engine::Point p = element->getPosition();
            element->setScale(kZoom);
            element->setPosition(zoomedPosition(element, p));
            effect = engine::Spawn::create({effect, engine::ScaleTo::create(m_fFadeDuration, 1.0f),
                                            engine::MoveTo::create(m_fFadeDuration, p)});
        }
        runTagged(element, engine::Sequence::createWithTwoActions(engine::DelayTime::create(delay), effect));
    }
}

void TvTransitionFadeHelper::startTransitionOut(bool reverse) {
    TvTransitionBaseHelper::startTransitionOut(reverse);
    for (engine::Node* element : elementsNow()) {
        element->stopActionByTag(kFadeActionTag);
        const float delay =
            element == m_pLastElement ? m_fMaxElementDelay : randomFraction() * 0.6f * m_fMaxElementDelay;
        engine::FiniteTimeAction* effect = TvAlphaTo::create(m_fFadeDuration, 0.0f);
        if (m_bZoomEffect) {
            effect = engine::Spawn::create({effect, engine::ScaleTo::create(m_fFadeDuration, kZoom),
                                            engine::MoveTo::create(m_fFadeDuration,
                                                                   zoomedPosition(element, element->getPosition()))});
        }
        runTagged(element, engine::Sequence::createWithTwoActions(engine::DelayTime::create(delay), effect));
    }
}

void TvTransitionFadeHelper::afterTransitionIn() {
    m_pLastElement = nullptr;
    TvTransitionBaseHelper::afterTransitionIn();
}

void TvTransitionFadeHelper::afterTransitionOut() {
    // Cleared before the base call, so that a last element chosen by a callback for the next swap
    // is kept.
    m_pLastElement = nullptr;
    TvTransitionBaseHelper::afterTransitionOut();
}

}  // namespace tavrin
