/*
 * Computes text sizes, tint colours and pixel rates from exported values; float results become int
 * through saturatedInt.
 */
#include "movieclip/info/TvElementValueRules.h"

#include <climits>
#include <cmath>

namespace tavrin {

float scaledFontSize(float exported, float threshold, float k) {
    // With threshold 20 and k 0.5, an exported 30 gives 25.
    if (exported > threshold) return threshold + (exported - threshold) * k;
    return exported;
}

int strokeSizeWithOffset(float exported, float offset) {
    // An offset of -2.7 gives 2 whatever the exported size; size 5 with offset 1.5 gives 3.
    if (offset < 0) return saturatedInt(std::fabs(offset));
    float d = exported - offset;
    return d < 0 ? 0 : saturatedInt(d);
}

engine::Color3B textTintMultiplier(int kind, const engine::Color3B& c) {
    if (kind == 9 && c.r == 1 && c.g == 1 && c.b == 1) return engine::Color3B(255, 255, 255);
    return c;
}

float usablePixelRate(float rate) {
    if (rate == 0 || !std::isfinite(rate)) return 1;
    return rate;
}

int saturatedInt(double value) {
    // NaN fails both comparisons below, and casting it or an out-of-range value to int is
    // undefined.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace tavrin
