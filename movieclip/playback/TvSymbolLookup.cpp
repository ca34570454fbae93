#include "movieclip/playback/TvSymbolLookup.h"

#include <map>

#include "engine/base/RefPtr.h"

namespace tavrin {

namespace {

struct Library {
    engine::RefPtr<TvStringIntDict> names;
    engine::RefPtr<TvStringIntDict> instanceNames;
    std::map<int, TvMovieClipSymbolInfo*> symbols;
    Library() {
        names = engine::RefPtr<TvStringIntDict>::adopt(new TvStringIntDict(360000));
        instanceNames = engine::RefPtr<TvStringIntDict>::adopt(new TvStringIntDict(370000));
    }
};

Library& library() {
    static Library* lib = new Library();  // lives for the process, like the symbol library
    return *lib;
}

}  // namespace

TvStringIntDict* symbolNameDictionary() { return library().names.get(); }
TvStringIntDict* instanceNameDictionary() { return library().instanceNames.get(); }

TvMovieClipSymbolInfo* lookUpSymbol(int symbolId) {
    auto it = library().symbols.find(symbolId);
    return it == library().symbols.end() ? nullptr : it->second;
}

int idOfName(TvStringIntDict* dictionary, const std::string& name) {
    int id = 0;
    dictionary->addString(name, &id);
    return id;
}

int addSymbolForName(const std::string& name, TvMovieClipSymbolInfo* symbol) {
    const int id = idOfName(library().names.get(), name);
    auto [it, added] = library().symbols.emplace(id, symbol);
    if (!added) symbol->release();
    return id;
}

}  // namespace tavrin
