#pragma once
// A symbol: a timeline of layers, index 0 the top layer.

#include <memory>
#include <vector>

#include "engine/script/ScriptType.h"

#include "movieclip/info/TvInfoArena.h"
#include "movieclip/info/TvMovieClipLayerInfo.h"

namespace tavrin {

class TvMovieClipSymbolInfo : public TvBaseInfo {
public:
    // Scripts get a symbol as an opaque value.
    CORVEL_SCRIPT_CLASS("TvMovieClipSymbolInfo");

    TvMovieClipSymbolInfo() = default;
    ~TvMovieClipSymbolInfo() override;

    int frameCount = 0;
    // Frames per second.
    int frameRate = 0;
    // Owned, in file order, top layer first.
    std::vector<TvMovieClipLayerInfo*> layers;
    // Where the readers put the layers, key frames and elements (released
    // with the symbol, after them).
    std::unique_ptr<TvInfoArena> arena;
};

}  // namespace tavrin
