#pragma once
// Text alignment codes: two digits, the tens digit vertical (1 top,
// 2 bottom, 3 centre), the units digit horizontal (1 left, 2 right,
// 3 centre). 33 is centred both ways, 21 bottom-left. Scripts see them as
// TvAlignTopLeft ... TvAlignBottomRight.

#include "engine/text/TextAlignment.h"

namespace tavrin {

enum TvTextAlign {
    TvAlignTopLeft = 11,
    TvAlignTopRight = 12,
    TvAlignTop = 13,
    TvAlignBottomLeft = 21,
    TvAlignBottomRight = 22,
    TvAlignBottom = 23,
    TvAlignLeft = 31,
    TvAlignRight = 32,
    TvAlignCenter = 33,
};

// The engine label's alignments for a code; any other code is top-left.
void TvTextAlignmentToEngineAlignment(int code, engine::TextHAlignment& horizontal,
                                      engine::TextVAlignment& vertical);

}  // namespace tavrin
