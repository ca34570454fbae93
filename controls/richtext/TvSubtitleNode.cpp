/*
 * Reveals the laid-out nodes over time: display rewinds nextIndex and schedules one step callback,
 * and each step adds the next entry of subNodes as a child and starts its action. The tick after
 * the last piece finds none left and ends the schedule, so three pieces take four ticks.
 */
#include "controls/richtext/TvSubtitleNode.h"

#include "engine/actions/ActionInterval.h"
#include "host/actions/TvAlphaTo.h"

namespace tavrin {

TvSubtitleNode* TvSubtitleNode::create(const engine::Size& box, int verticalAlignment) {
    auto* n = new TvSubtitleNode();
    if (!n->initWithSize(box, verticalAlignment)) {
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

void TvSubtitleNode::display() {
    // Clears both callbacks, since a new layout can come mid-reveal and the type may have changed
    // since the last one.
    stopAnimation();
    nextIndex = 0;
    if (animationType == kSubtitleAnimationFadeIn) {
        animating = true;
        schedule(&TvSubtitleNode::fadeStep, interval);
    } else if (animationType == kSubtitleAnimationScaleUp) {
        animating = true;
        schedule(&TvSubtitleNode::scaleStep, interval);
    } else {
        displayImmediately();
    }
}

engine::Node* TvSubtitleNode::addNextPiece() {
    if (nextIndex >= static_cast<int>(subNodes.size())) {
        stopAnimation();
        return nullptr;
    }
    engine::Node* piece = subNodes[static_cast<size_t>(nextIndex++)].get();
    addChild(piece);
    return piece;
}

void TvSubtitleNode::fadeStep(float) {
    // Zeroed before the action starts, so that the fade to 1.0 begins from an invisible piece.
    if (nextIndex < static_cast<int>(subNodes.size())) subNodes[static_cast<size_t>(nextIndex)]->setAlpha(0);
    if (engine::Node* piece = addNextPiece()) piece->runAction(TvAlphaTo::create(duration, 1.0f));
}

void TvSubtitleNode::scaleStep(float) {
    if (nextIndex < static_cast<int>(subNodes.size())) subNodes[static_cast<size_t>(nextIndex)]->setScale(0);
    if (engine::Node* piece = addNextPiece()) piece->runAction(engine::ScaleTo::create(duration, 1.0f));
}

void TvSubtitleNode::stopAnimation() {
    animating = false;
    unschedule(&TvSubtitleNode::fadeStep);
    unschedule(&TvSubtitleNode::scaleStep);
}

void TvSubtitleNode::displayImmediately() {
    // Keeps a later tick from adding pieces again; actions already running on shown pieces go on.
    stopAnimation();
    for (size_t i = static_cast<size_t>(nextIndex); i < subNodes.size(); ++i) addChild(subNodes[i].get());
    nextIndex = static_cast<int>(subNodes.size());
}

}  // namespace tavrin
