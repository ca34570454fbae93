/*
 * Splits a two-digit code into the engine's two label alignments, for example 23 into bottom and
 * centre.
 */
#include "controls/number/TvTextAlign.h"

namespace tavrin {

void TvTextAlignmentToEngineAlignment(int code, engine::TextHAlignment& horizontal,
                                      engine::TextVAlignment& vertical) {
    horizontal = engine::TextHAlignment::LEFT;
    vertical = engine::TextVAlignment::TOP;
    const int tens = code / 10, units = code % 10;
    // Both outputs already hold left and top here, so codes such as 0, 20 or 34 return with usable
    // values.
    if (code < 11 || code > 33 || tens < 1 || units < 1 || units > 3) return;
    if (units == 2) horizontal = engine::TextHAlignment::RIGHT;
    else if (units == 3) horizontal = engine::TextHAlignment::CENTER;
    if (tens == 2) vertical = engine::TextVAlignment::BOTTOM;
    else if (tens == 3) vertical = engine::TextVAlignment::CENTER;
}

}  // namespace tavrin
