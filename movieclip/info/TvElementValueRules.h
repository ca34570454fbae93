#pragma once
// Values both animation file readers derive from the exported ones.

#include <cstdint>

#include "engine/math/Geometry.h"

namespace tavrin {

// Sizes above the threshold grow by k per point beyond it.
float scaledFontSize(float exported, float threshold, float k);

// Stroke width of a plain text: with offset o >= 0 the exported size minus o
// truncated toward zero (0 when negative); with o < 0, |o| truncated.
int strokeSizeWithOffset(float exported, float offset);

// Percentages 0..100 of a colour multiplier as bytes (value * 255 / 100 in
// integers), clamped.
inline engine::Color3B multiplierFromPercent(long long r, long long g, long long b) {
    return engine::Color3B(engine::colorByte(r * 255 / 100), engine::colorByte(g * 255 / 100),
                           engine::colorByte(b * 255 / 100));
}

// Number and input texts tint with their text colour; a number text
// exported with (1, 1, 1) is white.
engine::Color3B textTintMultiplier(int kind, const engine::Color3B& textColor);

// A pixel rate that divides positions: 0, negative zero or not finite -> 1.
float usablePixelRate(float rate);

// A float made int, saturating at the int range (NaN -> 0).
int saturatedInt(double value);

}  // namespace tavrin
