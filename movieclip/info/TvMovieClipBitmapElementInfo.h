#pragma once
// Bitmap elements (kind 2) and scale-9 bitmaps (kind 13).

#include <string>

#include "movieclip/info/TvMovieClipElementInfo.h"

namespace tavrin {

class TvMovieClipBitmapElementInfo : public TvMovieClipElementInfo {
public:
    TvMovieClipBitmapElementInfo() : TvMovieClipElementInfo(2) {}

    std::string sourceName;
    engine::Point anchorPoint{0.5f, 0.5f};

protected:
    explicit TvMovieClipBitmapElementInfo(int kind) : TvMovieClipElementInfo(kind) {}
};

class TvMovieClipScale9BitmapElementInfo : public TvMovieClipBitmapElementInfo {
public:
    TvMovieClipScale9BitmapElementInfo() : TvMovieClipBitmapElementInfo(13) {}

    // Each component divided by the content scale factor.
    engine::Rect insetRect;
};

}  // namespace tavrin
