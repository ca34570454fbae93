#pragma once
// Where playback finds symbols: the symbol library's dictionaries and the
// symbol of a name id (its file loaded on demand).

#include "host/constants/TvStringIntDict.h"
#include "movieclip/info/TvMovieClipSymbolInfo.h"

namespace tavrin {

// The dictionary of symbol names (never null).
TvStringIntDict* symbolNameDictionary();
// The symbol for a name id, or null when no library file defines it.
TvMovieClipSymbolInfo* lookUpSymbol(int symbolId);
// For code that builds symbols itself (tests, tools): stores `symbol`
// (owned from then on) under `name`; returns its id. A name that already
// has a symbol keeps it and `symbol` is released.
int addSymbolForName(const std::string& name, TvMovieClipSymbolInfo* symbol);
// The number of `name` in `dictionary`, added when new.
int idOfName(TvStringIntDict* dictionary, const std::string& name);
// The dictionary of instance names (never null).
TvStringIntDict* instanceNameDictionary();

}  // namespace tavrin
