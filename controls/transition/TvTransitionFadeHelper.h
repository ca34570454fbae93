#pragma once
// Fades a set of elements out, then the next view's in (the incoming view
// waits for the outgoing one), each element after a random delay below
// m_fMaxElementDelay and, with the zoom effect, zooming from 1.3 about its
// centre. The last element (setLastElement) leaves after exactly
// m_fMaxElementDelay. Without elements the view itself fades, for that
// transition only. The delays come from lrand48, so seeding it
// (TvRandomUtils:sedRand) repeats them.

#include <vector>

#include "controls/transition/TvTransitionBaseHelper.h"

namespace tavrin {

class TvTransitionFadeHelper : public TvTransitionBaseHelper {
public:
    static TvTransitionFadeHelper* create();
    CORVEL_SCRIPT_OBJECT("TvTransitionFadeHelper", TvTransitionBaseHelper);

    void addElement(engine::Node* element);
    void setLastElement(engine::Node* element) { m_pLastElement = element; }
    void setZoomEffect(bool zoom) { m_bZoomEffect = zoom; }

    void startTransitionIn(bool reverse) override;
    void startTransitionOut(bool reverse) override;
    void afterTransitionIn() override;
    void afterTransitionOut() override;

    float getFadeDuration() const { return m_fFadeDuration; }
    float getMaxElementDelay() const { return m_fMaxElementDelay; }

    static constexpr int kFadeActionTag = 0x7EA4;
    // A uniform random number in [0, 1) from lrand48.
    static float randomFraction();

private:
    TvTransitionFadeHelper() = default;
    // The elements of this transition: those added, else the view.
    std::vector<engine::Node*> elementsNow() const;
    // Where the element sits while zoomed to 1.3 about its centre.
    static engine::Point zoomedPosition(engine::Node* element, const engine::Point& position);

    bool m_bZoomEffect = true;
    std::vector<engine::RefPtr<engine::Node>> m_pFadeElements;
    engine::Node* m_pLastElement = nullptr;  // not counted
    float m_fFadeDuration = 0.2f;
    float m_fMaxElementDelay = 0.3f;
};

}  // namespace tavrin
