/*
 * Records which animation file defines each symbol and which global symbols go with each file.
 * Merging turns the listed names into ids, using the dictionary it was given, and points each id
 * at a counted path object. A lookup with globals goes from id to path, from path to file key,
 * from key to global ids, and from each of those back to a path, so the maps depend on each other
 * and are cleared together.
 */
#include "movieclip/lib/TvMovieClipSymbolFileInfo.h"

#include "engine/containers/PlistValue.h"
#include "movieclip/lib/AssetPaths.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"

namespace tavrin {

TvMovieClipSymbolFileInfo::TvMovieClipSymbolFileInfo(TvStringIntDict* symbolNames) : m_symbolNames(symbolNames) {}

bool TvMovieClipSymbolFileInfo::acceptOneFileDict(const std::string& path) {
    std::optional<engine::PlistValue> index = engine::loadPlistFile(resolveAssetPath(path));
    if (!index) return false;
    mergeIndex(*index);
    return true;
}

void TvMovieClipSymbolFileInfo::mergeIndex(const engine::PlistValue& index) {
    const engine::PlistValue::DictType* files = index.dictPtr();
    if (!files) return;
    // Both names go through the small-key map at every merge, so that configuration has to be
    // loaded first.
    const std::string libItemsKey = TvMovieClipInfoLib::getKeyBySmallKey("libItems");
    const std::string globalItemsKey = TvMovieClipInfoLib::getKeyBySmallKey("globalItems");
    for (const auto& [key, entry] : *files) {
        std::string path = TvMovieClipInfoLib::animFileUrlPreStr + key + TvMovieClipInfoLib::animFileExtensionStr;
        // One path object serves all symbols of the file. adopt takes over the creation reference,
        // so the object goes away with the last map entry that uses it.
        engine::RefPtr<TvResFileNameStr> file = engine::RefPtr<TvResFileNameStr>::adopt(new TvResFileNameStr(path));
        m_fileKeys[path] = key;
        if (const engine::PlistValue* items = entry.get(libItemsKey); items && items->arrayPtr()) {
            const auto& list = *items->arrayPtr();
            // Walked backwards, so for the list hero_run, hero_idle the name hero_idle enters the
            // dictionary first.
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                const std::string* name = it->stringPtr();
                if (!name) continue;
                int id = 0;
                m_symbolNames->addString(*name, &id);
                m_symbolToFile[id] = file;
            }
        }
        if (const engine::PlistValue* globals = entry.get(globalItemsKey); globals && globals->arrayPtr()) {
            const auto& list = *globals->arrayPtr();
            std::vector<int> ids;
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                const std::string* name = it->stringPtr();
                if (!name) continue;
                int id = 0;
                // A global name only gets its id here. Its file comes from the entry that lists it
                // under libItems, which may be merged later.
                m_symbolNames->addString(*name, &id);
                ids.push_back(id);
            }
            if (!ids.empty()) m_globalItems[key] = std::move(ids);
        }
    }
}

// The pointer is not retained for the caller: a later merge or clearInfo can release the object.
TvResFileNameStr* TvMovieClipSymbolFileInfo::getFileNameFromSymbol(int id) const {
    auto it = m_symbolToFile.find(id);
    return it == m_symbolToFile.end() ? nullptr : it->second.get();
}

void TvMovieClipSymbolFileInfo::getFileNamesFromSymbolWithGlobalSymbol(int id,
                                                                       std::vector<TvResFileNameStr*>& out) const {
    TvResFileNameStr* file = getFileNameFromSymbol(id);
    if (!file) return;
    // Appends to the caller's vector without clearing it.
    out.push_back(file);
    auto key = m_fileKeys.find(file->getString());
    if (key == m_fileKeys.end()) return;
    auto globals = m_globalItems.find(key->second);
    if (globals == m_globalItems.end()) return;
    // The list holds the ids last listed first; walked backwards, the files
    // come in the order the index lists them.
    for (auto it = globals->second.rbegin(); it != globals->second.rend(); ++it) {
        // Globals with no known file are skipped. Two globals in the same file add that file
        // twice.
        if (TvResFileNameStr* f = getFileNameFromSymbol(*it)) out.push_back(f);
    }
}

void TvMovieClipSymbolFileInfo::clearInfo() {
    m_symbolToFile.clear();
    m_globalItems.clear();
    m_fileKeys.clear();
}

}  // namespace tavrin
