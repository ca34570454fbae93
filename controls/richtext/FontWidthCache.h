#pragma once
// Estimated character widths of a TrueType font at a size, measured once
// a font and size and kept for the process: the average width of a Latin
// letter (a sample of 26 letters) and the width of one CJK ideograph (a
// sample of two). Rich text wraps plain runs by these estimates.

#include <string>

namespace tavrin {

float getWidthByKeyFromFontCache(const std::string& fontName, float fontSize, bool cjk);

}  // namespace tavrin
