/*
 * Finds symbols by id and loads the animation file that defines them when they are first asked
 * for. A name becomes an id through the symbol dictionary, the symbol index turns the id into a
 * file path, and a reader working on this library adds what the file defines. The index therefore
 * has to be merged before a lookup can load anything. Files read successfully are remembered, so
 * lookups do not read them again.
 */
#include "movieclip/lib/TvMovieClipInfoLib.h"

#include "engine/files/FileUtils.h"
#include "movieclip/lib/AssetPaths.h"
#include "movieclip/lib/TvMovieClipSymbolFileInfo.h"
#include "movieclip/readers/TvMovieclipInitFromBinary.h"
#include "movieclip/readers/TvMovieclipInitFromJson.h"
#include "settings/AppInformation.h"

namespace tavrin {

bool TvMovieClipInfoLib::_isUseBinary = true;
float TvMovieClipInfoLib::_stokenOffset = 0;
std::string TvMovieClipInfoLib::animFileUrlPreStr;
std::string TvMovieClipInfoLib::animFileExtensionStr;
float TvMovieClipInfoLib::processingPointPixRate = 0;

TvMovieClipInfoLib* TvMovieClipInfoLib::instance() {
    // Allocated once and never deleted, so the destructor does not run for this instance at exit.
    static TvMovieClipInfoLib* lib = new TvMovieClipInfoLib();
    return lib;
}

TvMovieClipInfoLib::TvMovieClipInfoLib()
    : m_symbolNames(engine::RefPtr<TvStringIntDict>::adopt(new TvStringIntDict(kSymbolNameStart))),
      m_instanceNames(engine::RefPtr<TvStringIntDict>::adopt(new TvStringIntDict(kInstanceNameStart))) {}

TvMovieClipInfoLib::TvMovieClipInfoLib(TvStringIntDict* symbolNames, TvStringIntDict* instanceNames)
    : m_symbolNames(symbolNames), m_instanceNames(instanceNames) {}

TvMovieClipInfoLib::~TvMovieClipInfoLib() {
    clearInfo();
    delete m_symbolFileInfo;
}

TvMovieClipSymbolInfo* TvMovieClipInfoLib::findSymbol(int id) const {
    auto it = m_symbols.find(id);
    return it == m_symbols.end() ? nullptr : it->second;
}

bool TvMovieClipInfoLib::addSymbol(int id, TvMovieClipSymbolInfo* symbol) {
    // A stored symbol hands one reference to the map, which clearInfo releases. On false the map
    // has not taken the pointer.
    return m_symbols.emplace(id, symbol).second;
}

TvMovieClipSymbolInfo* TvMovieClipInfoLib::getOneSymbolInfo(int id) {
    if (TvMovieClipSymbolInfo* s = findSymbol(id)) return s;
    return checkAndLoadOneSymbol(id);
}

TvMovieClipSymbolInfo* TvMovieClipInfoLib::getOneSymbolInfo(const std::string& name) {
    int id = 0;
    if (!m_symbolNames->getInt(name, &id)) return nullptr;
    return getOneSymbolInfo(id);
}

TvMovieClipSymbolInfo* TvMovieClipInfoLib::checkAndLoadOneSymbol(int id) {
    TvResFileNameStr* file = getSymbolFileInfo()->getFileNameFromSymbol(id);
    if (!file) return nullptr;
    // A file that loaded once holds all it defines; only failed loads are
    // tried again.
    if (m_loadedFiles.count(file->getString())) return findSymbol(id);
    // The index owns this path object. The extra reference keeps the path valid through the load
    // and the insert after it, even if the index entry is replaced meanwhile.
    engine::RefPtr<TvResFileNameStr> keep(file);
    if (loadOneAnimXmlFile(keep->getString())) m_loadedFiles.insert(keep->getString());
    return findSymbol(id);
}

bool TvMovieClipInfoLib::loadOneAnimXmlFile(const std::string& path) {
    // The binary reader gets the path as it stands, the JSON reader a resolved one. For
    // "anim/hero" the name is "anim/hero.bobj" or "anim/hero.json".
    if (_isUseBinary) {
        TvMovieclipInitFromBinary reader(this);
        return reader.acceptOneFile(path + ".bobj");
    }
    TvMovieclipInitFromJson reader(this);
    return reader.acceptOneFile(resolveAssetPath(path + ".json"));
}

bool TvMovieClipInfoLib::isSymbolInfoExist(int id) const { return m_symbols.count(id) > 0; }

bool TvMovieClipInfoLib::isSymbolInfoExist(const std::string& name) const {
    int id = 0;
    return m_symbolNames->getInt(name, &id) && isSymbolInfoExist(id);
}

void TvMovieClipInfoLib::clearInfo() {
    for (auto& entry : m_symbols) entry.second->release();
    m_symbols.clear();
    // The file list has to go with the symbols: otherwise checkAndLoadOneSymbol would take the
    // files as loaded and return null instead of reading them again.
    m_loadedFiles.clear();
}

TvMovieClipSymbolFileInfo* TvMovieClipInfoLib::getSymbolFileInfo() {
    // The index shares this library's name dictionary, so both use the same id for a name.
    if (!m_symbolFileInfo) m_symbolFileInfo = new TvMovieClipSymbolFileInfo(m_symbolNames.get());
    return m_symbolFileInfo;
}

TvSmallKeyMap& TvMovieClipInfoLib::smallKeyMap() {
    static TvSmallKeyMap map;
    return map;
}

bool TvMovieClipInfoLib::loadJsonsmallConfig(const std::string& path) {
    // Cleared before reading, so a file that cannot be read leaves no keys from an earlier
    // configuration in force.
    smallKeyMap().clear();
    std::string full = resolveAssetPath(path);
    std::optional<engine::Bytes> bytes = engine::FileUtils::getInstance().getFileData(full, "rb");
    if (!bytes) return false;
    std::string error;
    if (!smallKeyMap().loadFromText(std::string(bytes->begin(), bytes->end()), &error)) {
        AppInformation::getInstance()->log(1, "small-key configuration %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::string TvMovieClipInfoLib::getKeyBySmallKey(const std::string& name) { return smallKeyMap().keyFor(name); }

}  // namespace tavrin
