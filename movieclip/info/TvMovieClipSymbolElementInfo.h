#pragma once
// Nested symbol elements (kinds 1, 5, 6, 7, 8) and shapes (kind 3) carry only
// the common fields.

#include "movieclip/info/TvMovieClipElementInfo.h"

namespace tavrin {

class TvMovieClipSymbolElementInfo : public TvMovieClipElementInfo {
public:
    using TvMovieClipElementInfo::TvMovieClipElementInfo;
};

class TvMovieClipShapeElementInfo : public TvMovieClipElementInfo {
public:
    TvMovieClipShapeElementInfo() : TvMovieClipElementInfo(3) {}
};

}  // namespace tavrin
