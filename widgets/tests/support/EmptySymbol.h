#pragma once
// Symbols without elements, for clips (cells, sliders) that tests fill
// by hand. Symbol names are process-wide; adding one twice keeps the first.

#include <string>

#include "movieclip/info/TvMovieClipSymbolInfo.h"
#include "movieclip/playback/TvSymbolLookup.h"

namespace widgettest {

inline void addEmptySymbol(const std::string& name) {
    auto* symbol = new tavrin::TvMovieClipSymbolInfo();
    symbol->frameCount = 1;
    symbol->frameRate = 30;
    tavrin::addSymbolForName(name, symbol);
}

constexpr const char* kCellSymbol = "WidgetTestCell";

}  // namespace widgettest
