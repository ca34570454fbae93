#pragma once
// Text elements: plain text (kind 4), number text (9), input text (10).

#include <string>

#include "movieclip/info/TvMovieClipElementInfo.h"

namespace tavrin {

class TvMovieClipTextElementInfo : public TvMovieClipElementInfo {
public:
    TvMovieClipTextElementInfo() : TvMovieClipElementInfo(4) {}

    std::string fontName;
    float fontSize = 0;
    int alignmentType = 0;
    engine::Color3B textColor{0, 0, 0};
    engine::Color3B strokeColor{255, 255, 255};
    // 0: no stroke.
    int strokeSize = 0;
    // The text as laid out in the animation tool.
    std::string text;

protected:
    explicit TvMovieClipTextElementInfo(int kind) : TvMovieClipElementInfo(kind) {}
};

class TvMovieClipNumberTextElementInfo : public TvMovieClipTextElementInfo {
public:
    TvMovieClipNumberTextElementInfo() : TvMovieClipTextElementInfo(9) {}

    // Resolved path of the bitmap font file.
    std::string fontFile;
    float fontScale = 0;
};

class TvMovieClipInputTextElementInfo : public TvMovieClipTextElementInfo {
public:
    TvMovieClipInputTextElementInfo() : TvMovieClipTextElementInfo(10) {}
};

}  // namespace tavrin
