#pragma once
// Rich text that reveals its pieces one by one, a piece every `interval`
// seconds: each fades in (animation type 1, the default) or scales up from
// nothing (type 2) over `duration` seconds. Any other type shows every
// piece at once.

#include "controls/richtext/TvRichTextNode.h"

namespace tavrin {

enum TvSubtitleAnimationType {
    kSubtitleAnimationNone = 0,
    kSubtitleAnimationFadeIn = 1,
    kSubtitleAnimationScaleUp = 2,
};

class TvSubtitleNode : public TvRichTextNode {
public:
    static TvSubtitleNode* create(const engine::Size& box, int verticalAlignment = 2);
    CORVEL_SCRIPT_OBJECT("TvSubtitleNode", TvRichTextNode);

    void display() override;
    void setAnimationType(int type) { animationType = type; }
    int getAnimationType() const { return animationType; }
    void setDuration(float seconds) { duration = seconds; }
    void setInterval(float seconds) { interval = seconds; }
    // Ends the reveal: every piece not shown yet is added now.
    void displayImmediately();
    void stopAnimation();
    bool isAnimating() const { return animating; }
    int getNextIndex() const { return nextIndex; }

    int animationType = kSubtitleAnimationFadeIn;
    float duration = 0.6f;
    float interval = 0.2f;
    int nextIndex = 0;
    bool animating = false;

private:
    TvSubtitleNode() = default;
    void fadeStep(float dt);
    void scaleStep(float dt);
    // The next piece, added as a child; null when all are shown.
    engine::Node* addNextPiece();
};

}  // namespace tavrin
