#pragma once
// A symbol: a timeline of layers, index 0 the top layer.

#include <vector>

#include "movieclip/info/TvMovieClipLayerInfo.h"

namespace tavrin {

class TvMovieClipSymbolInfo : public TvBaseInfo {
public:
    TvMovieClipSymbolInfo() = default;
    ~TvMovieClipSymbolInfo() override;

    int frameCount = 0;
    // Frames per second.
    int frameRate = 0;
    // Owned, in file order, top layer first.
    std::vector<TvMovieClipLayerInfo*> layers;
};

}  // namespace tavrin
