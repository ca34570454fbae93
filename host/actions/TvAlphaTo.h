#pragma once
// Fades a node's opacity to a fraction (0..1) of full.

#include "engine/actions/ActionInterval.h"

namespace tavrin {

class TvAlphaTo : public engine::ActionInterval {
public:
    static TvAlphaTo* create(float duration, float toFraction);
    static TvAlphaTo* actionWithDuration(float duration, float toFraction) { return create(duration, toFraction); }
    bool initWithDuration(float duration, float to);

    TvAlphaTo* clone() const override;
    TvAlphaTo* copyWithZone() const { return clone(); }
    // from = the target's opacity / 255.
    void startWithTarget(engine::Node* target) override;
    // opacity = low 8 bits of the integer part of (from + t x delta) x 255.
    void update(float t) override;

    CORVEL_SCRIPT_OBJECT("TvAlphaTo", engine::ActionInterval);

protected:
    TvAlphaTo() = default;

    float m_fFrom = 1.0f;
    float m_fTo = 1.0f;
    float m_fDelta = 0;
};

}  // namespace tavrin
