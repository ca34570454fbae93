/*
 * Estimates character widths by measuring a sample text and dividing by its character count. A
 * miss measures both the Latin and the CJK sample, so a later request for the other kind at the
 * same font and size is already answered.
 */
#include "controls/richtext/FontWidthCache.h"

#include <cstdio>
#include <map>

#include "engine/math/Geometry.h"
#include "engine/text/TextRasterizer.h"

namespace tavrin {

namespace {

const char* const kLatinSample = "abcdefghijklmnOPQRSTUVWxYz";
const char* const kCjkSample = "\xE6\xB1\x89\xE5\xAD\x97";  // two ideographs

std::string keyOf(const char* kind, const std::string& fontName, float fontSize) {
    char size[48];
    // Sizes that agree to two decimals share an entry: 14.001 and 14.004 both give 14.00.
    std::snprintf(size, sizeof size, "%.2f", static_cast<double>(fontSize));
    return kind + fontName + size;
}

}  // namespace

float getWidthByKeyFromFontCache(const std::string& fontName, float fontSize, bool cjk) {
    // Width and height of one character, by key.
    static std::map<std::string, engine::Size> cache;
    const std::string key = keyOf(cjk ? "CN_" : "EN_", fontName, fontSize);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.width;
    const engine::Size cjkSample = engine::measureText(kCjkSample, fontName, fontSize);
    // Two ideographs measuring 40 across are stored as 20.
    cache[keyOf("CN_", fontName, fontSize)] = engine::Size(cjkSample.width / 2, cjkSample.height);
    const engine::Size latinSample = engine::measureText(kLatinSample, fontName, fontSize);
    cache[keyOf("EN_", fontName, fontSize)] = engine::Size(latinSample.width / 26, latinSample.height);
    return cache[key].width;
}

}  // namespace tavrin
