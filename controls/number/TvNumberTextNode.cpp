/*
 * Shows a number at once or rolls to it frame by frame. A roll records its target and rate and
 * schedules updates; each update derives the shown value from the time left, and the last one goes
 * through the immediate setter, which ends the roll on the exact target.
 */
#include "controls/number/TvNumberTextNode.h"

namespace tavrin {

TvNumberTextNode* TvNumberTextNode::node(float num, const engine::Size& dimensions, int alignment,
                                         const std::string& fontFile, float fontSize, float fontDesignSize) {
    auto* n = new TvNumberTextNode();
    if (!n->initWithString(num, dimensions, alignment, fontFile, fontSize, fontDesignSize)) {
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

TvNumberTextNode* TvNumberTextNode::node(float num, const std::string& fontFile, float fontSize) {
    return node(num, engine::Size(), 21, fontFile, fontSize, 0);
}

bool TvNumberTextNode::initWithString(float num, const engine::Size& dimensions, int alignment,
                                      const std::string& fontFile, float fontSize, float fontDesignSize) {
    finalNum = num;
    return TvBaseNumberTextNode::initWithString(num, dimensions, alignment, fontFile, fontSize, fontDesignSize);
}

void TvNumberTextNode::setTheNum(float num, int digits) {
    if (m_bRolling) {
        m_bRolling = false;
        // Called on Node because this class's own unscheduleUpdate() would come back here with the
        // old target.
        engine::Node::unscheduleUpdate();
    }
    finalNum = num;
    TvBaseNumberTextNode::setTheNum(num, digits);
}

void TvNumberTextNode::setTheNum(float num, bool roll, int digits) {
    if (!roll || maxRollDuration <= 0) {
        setTheNum(num, digits);
        return;
    }
    finalNum = num;
    rollElapsed = 0;
    rollRate = (num - theNum) / maxRollDuration;
    setFormatByRemainnDigit(digits);
    m_bRolling = true;
    scheduleUpdate();
}

// A float holds whole numbers exactly up to 16777216; larger ones may be rounded.
void TvNumberTextNode::setTheInt(long long value, bool roll) { setTheNum(static_cast<float>(value), roll, 0); }

void TvNumberTextNode::unscheduleUpdate() { setTheNum(finalNum, false, -1); }

void TvNumberTextNode::update(float dt) {
    if (!m_bRolling) return;
    rollElapsed += dt;
    if (rollElapsed >= maxRollDuration) {
        unscheduleUpdate();
        return;
    }
    // Counting back from the target keeps steps from adding up errors: from 0 to 30 in 0.3 s the
    // rate is 100, so after 0.1 s it shows 30 - 0.2 * 100 = 10.
    TvBaseNumberTextNode::setTheNum(finalNum - (maxRollDuration - rollElapsed) * rollRate, -1);
}

}  // namespace tavrin
