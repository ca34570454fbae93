#pragma once
// Easing curves: f maps progress t in [0, 1] to eased progress, with
// f(0) = 0 and f(1) = 1 exactly for every curve (values in between may
// overshoot for back and elastic).

namespace engine {

enum class EaseType {
    LINEAR,
    IN,            // t^rate
    OUT,           // t^(1/rate)
    IN_OUT,        // rate in, then out
    EXPONENTIAL_IN,
    EXPONENTIAL_OUT,
    EXPONENTIAL_IN_OUT,
    SINE_IN,
    SINE_OUT,
    SINE_IN_OUT,
    BACK_IN,
    BACK_OUT,
    BACK_IN_OUT,
    ELASTIC_IN,    // parameter: period (0.3 by default)
    ELASTIC_OUT,
    ELASTIC_IN_OUT,
    BOUNCE_IN,
    BOUNCE_OUT,
    BOUNCE_IN_OUT,
    QUAD_IN,
    QUAD_OUT,
    QUAD_IN_OUT,
    CUBIC_IN,
    CUBIC_OUT,
    CUBIC_IN_OUT,
};

// `param` is the rate for IN/OUT/IN_OUT and the period for ELASTIC_*.
float tweenTo(float t, EaseType type, float param = 0);
// The curve that plays `type` backwards in time (IN <-> OUT).
EaseType reverseEaseType(EaseType type);

}  // namespace engine
