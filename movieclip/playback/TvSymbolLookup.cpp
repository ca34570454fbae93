/*
 * Thin access to the library singleton's two name dictionaries and its symbols: a name is first
 * turned into an id, and symbols are then stored and fetched by that id.
 */
#include "movieclip/playback/TvSymbolLookup.h"

#include "movieclip/lib/TvMovieClipInfoLib.h"

namespace tavrin {

TvStringIntDict* symbolNameDictionary() { return TvMovieClipInfoLib::instance()->getLibNameStringToInt(); }
TvStringIntDict* instanceNameDictionary() { return TvMovieClipInfoLib::instance()->getInstanceNameStringToInt(); }

TvMovieClipSymbolInfo* lookUpSymbol(int symbolId) { return TvMovieClipInfoLib::instance()->getOneSymbolInfo(symbolId); }

int idOfName(TvStringIntDict* dictionary, const std::string& name) {
    int id = 0;
    dictionary->addString(name, &id);
    return id;
}

int addSymbolForName(const std::string& name, TvMovieClipSymbolInfo* symbol) {
    const int id = idOfName(symbolNameDictionary(), name);
    // False means the library did not take ownership, so the reference is dropped here.
    if (!TvMovieClipInfoLib::instance()->addSymbol(id, symbol)) symbol->release();
    return id;
}

}  // namespace tavrin
