/*
 * Turns linear progress into eased progress. tweenTo settles both ends itself and hands other
 * values to curve, which picks a formula by EaseType; bounceTime supplies the shape for the three
 * bounce types. reverseEaseType pairs in-curves with out-curves. Nothing here keeps state, so a
 * result depends on the arguments alone.
 */
#include "engine/actions/TweenFunction.h"

#include <cmath>

#include "engine/math/Geometry.h"

namespace engine {

namespace {

// Four parabolas share the factor 7.5625 (2.75 squared), so neighbouring pieces meet at height 1.
// For t = 0.5 the second piece applies: t becomes about -0.04545, and 7.5625 * t * t + 0.75 gives
// 0.765625.
float bounceTime(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float curve(float t, EaseType type, float param) {
    switch (type) {
        case EaseType::LINEAR:
            return t;
        case EaseType::IN:
            // A rate of zero or less falls back to 1, which makes the curve linear; in OUT the
            // same fallback also prevents a division by zero.
            return std::pow(t, param > 0 ? param : 1);
        case EaseType::OUT:
            return std::pow(t, 1 / (param > 0 ? param : 1));
        case EaseType::IN_OUT: {
            float rate = param > 0 ? param : 1;
            t *= 2;
            if (t < 1) return 0.5f * std::pow(t, rate);
            // The second half mirrors the first around (0.5, 0.5). With rate 2 and t = 0.75, t
            // doubles to 1.5 and the result is 1 - 0.5 * 0.25 = 0.875.
            return 1.0f - 0.5f * std::pow(2 - t, rate);
        }
        case EaseType::EXPONENTIAL_IN:
            // This formula misses both ends: near t = 0 it gives about -0.00002 and near t = 1 it
            // gives 0.999. The end checks in tweenTo are what make the curve start at 0 and finish
            // at 1.
            return std::pow(2.0f, 10 * (t - 1)) - 0.001f;
        case EaseType::EXPONENTIAL_OUT:
            return -std::pow(2.0f, -10 * t) + 1;
        case EaseType::EXPONENTIAL_IN_OUT:
            t *= 2;
            if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
            return 0.5f * (-std::pow(2.0f, -10 * (t - 1)) + 2);
        case EaseType::SINE_IN:
            return -std::cos(t * kPi / 2) + 1;
        case EaseType::SINE_OUT:
            return std::sin(t * kPi / 2);
        case EaseType::SINE_IN_OUT:
            return -0.5f * (std::cos(kPi * t) - 1);
        case EaseType::BACK_IN: {
            const float overshoot = 1.70158f;
            // The result goes below 0 early on: t = 0.2 gives 0.04 * (0.5403 - 1.7016), about
            // -0.0465. Callers must accept values outside [0, 1].
            return t * t * ((overshoot + 1) * t - overshoot);
        }
        case EaseType::BACK_OUT: {
            const float overshoot = 1.70158f;
            t -= 1;
            return t * t * ((overshoot + 1) * t + overshoot) + 1;
        }
        case EaseType::BACK_IN_OUT: {
            const float overshoot = 1.70158f * 1.525f;
            t *= 2;
            if (t < 1) return (t * t * ((overshoot + 1) * t - overshoot)) / 2;
            t -= 2;
            return (t * t * ((overshoot + 1) * t + overshoot)) / 2 + 1;
        }
        case EaseType::ELASTIC_IN: {
            float period = param > 0 ? param : 0.3f;
            float s = period / 4;
            t -= 1;
            // Shifting by a quarter period puts the sine at -1 when t reaches 0, so the negated
            // product ends at 1.
            return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
        }
        case EaseType::ELASTIC_OUT: {
            float period = param > 0 ? param : 0.3f;
            float s = period / 4;
            return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
        }
        case EaseType::ELASTIC_IN_OUT: {
            float period = param > 0 ? param : 0.3f * 1.5f;
            float s = period / 4;
            // Progress now runs from -1 to 1; at the middle, t = 0 takes the second branch and
            // gives 0.5.
            t = t * 2 - 1;
            if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
            return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5f + 1;
        }
        case EaseType::BOUNCE_IN:
            // The in-curve is the out-curve turned around in time and value, so both share
            // bounceTime.
            return 1 - bounceTime(1 - t);
        case EaseType::BOUNCE_OUT:
            return bounceTime(t);
        case EaseType::BOUNCE_IN_OUT:
            if (t < 0.5f) return (1 - bounceTime(1 - t * 2)) * 0.5f;
            return bounceTime(t * 2 - 1) * 0.5f + 0.5f;
        case EaseType::QUAD_IN:
            return t * t;
        case EaseType::QUAD_OUT:
            return -t * (t - 2);
        case EaseType::QUAD_IN_OUT:
            t *= 2;
            if (t < 1) return 0.5f * t * t;
            t -= 1;
            return -0.5f * (t * (t - 2) - 1);
        case EaseType::CUBIC_IN:
            return t * t * t;
        case EaseType::CUBIC_OUT:
            t -= 1;
            return t * t * t + 1;
        case EaseType::CUBIC_IN_OUT:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t + 2);
    }
    // Reached only by a value that is not one of the listed types; it then behaves as linear.
    return t;
}

}  // namespace

float tweenTo(float t, EaseType type, float param) {
    // Exact end points for every curve.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return curve(t, type, param);
}

EaseType reverseEaseType(EaseType type) {
    switch (type) {
        case EaseType::EXPONENTIAL_IN: return EaseType::EXPONENTIAL_OUT;
        case EaseType::EXPONENTIAL_OUT: return EaseType::EXPONENTIAL_IN;
        case EaseType::SINE_IN: return EaseType::SINE_OUT;
        case EaseType::SINE_OUT: return EaseType::SINE_IN;
        case EaseType::BACK_IN: return EaseType::BACK_OUT;
        case EaseType::BACK_OUT: return EaseType::BACK_IN;
        case EaseType::ELASTIC_IN: return EaseType::ELASTIC_OUT;
        case EaseType::ELASTIC_OUT: return EaseType::ELASTIC_IN;
        case EaseType::BOUNCE_IN: return EaseType::BOUNCE_OUT;
        case EaseType::BOUNCE_OUT: return EaseType::BOUNCE_IN;
        case EaseType::QUAD_IN: return EaseType::QUAD_OUT;
        case EaseType::QUAD_OUT: return EaseType::QUAD_IN;
        case EaseType::CUBIC_IN: return EaseType::CUBIC_OUT;
        case EaseType::CUBIC_OUT: return EaseType::CUBIC_IN;
        default: return type;  // IN/OUT/IN_OUT reverse through the rate; in-outs are symmetric
    }
}

}  // namespace engine
