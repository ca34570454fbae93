#pragma once
// Changes a node's saturation (1 full colour, 0 grey).

#include "engine/actions/ActionInterval.h"

namespace tavrin {

class TvSaturationTo : public engine::ActionInterval {
public:
    static TvSaturationTo* create(float duration, float to);
    bool initWithDuration(float duration, float to);

    TvSaturationTo* clone() const override;
    TvSaturationTo* copyWithZone() const { return clone(); }
    void startWithTarget(engine::Node* target) override;
    // saturation = from + t x delta.
    void update(float t) override;

    CORVEL_SCRIPT_OBJECT("TvSaturationTo", engine::ActionInterval);

protected:
    TvSaturationTo() = default;

    float m_fFrom = 1.0f;
    float m_fTo = 1.0f;
    float m_fDelta = 0;
};

}  // namespace tavrin
