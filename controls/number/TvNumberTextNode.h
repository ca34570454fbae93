#pragma once
// A number text node that rolls: given a new number with roll, the shown
// value runs linearly from the value shown now to the new one over
// maxRollDuration seconds (0.3 by default), one step a frame, and the last
// frame shows the exact target.

#include "controls/number/TvBaseNumberTextNode.h"

namespace tavrin {

class TvNumberTextNode : public TvBaseNumberTextNode {
public:
    static TvNumberTextNode* node(float num, const engine::Size& dimensions, int alignment,
                                  const std::string& fontFile, float fontSize, float fontDesignSize);
    static TvNumberTextNode* node(float num, const std::string& fontFile, float fontSize);
    CORVEL_SCRIPT_OBJECT("TvNumberTextNode", TvBaseNumberTextNode);

    using TvBaseNumberTextNode::initWithString;
    bool initWithString(float num, const engine::Size& dimensions, int alignment, const std::string& fontFile,
                        float fontSize, float fontDesignSize) override;

    // At once: ends a roll in progress.
    void setTheNum(float num, int digits) override;
    // digits < 0 keeps the format; a roll starts from the value shown.
    virtual void setTheNum(float num, bool roll, int digits);
    virtual void setTheInt(long long value, bool roll);
    // Stops the roll and shows the target.
    virtual void unscheduleUpdate();
    void update(float dt) override;

    float getFinalNum() const { return finalNum; }
    float getMaxRollDuration() const { return maxRollDuration; }
    void setMaxRollDuration(float seconds) { maxRollDuration = seconds; }
    bool isRolling() const { return m_bRolling; }

    float maxRollDuration = 0.3f;
    float rollElapsed = 0;
    float rollRate = 0;
    float finalNum = 0;

protected:
    TvNumberTextNode() = default;

private:
    bool m_bRolling = false;
};

}  // namespace tavrin
