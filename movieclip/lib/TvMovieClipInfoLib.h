#pragma once
// The symbol library: every loaded symbol by name id, loaded lazily from the
// animation file the symbol index names for it.

#include <map>
#include <set>
#include <string>

#include "engine/base/RefPtr.h"
#include "host/constants/TvStringIntDict.h"
#include "movieclip/info/TvMovieClipSymbolInfo.h"
#include "movieclip/readers/TvSmallKeyMap.h"

namespace tavrin {

class TvMovieClipSymbolFileInfo;

class TvMovieClipInfoLib {
public:
    CORVEL_SCRIPT_CLASS("TvMovieClipInfoLib");

    // Symbol names count from 360000, instance names from 370000.
    static constexpr int kSymbolNameStart = 360000;
    static constexpr int kInstanceNameStart = 370000;

    static TvMovieClipInfoLib* instance();

    // With fresh dictionaries.
    TvMovieClipInfoLib();
    // Sharing existing dictionaries (held with counted references).
    TvMovieClipInfoLib(TvStringIntDict* symbolNames, TvStringIntDict* instanceNames);
    ~TvMovieClipInfoLib();
    TvMovieClipInfoLib(const TvMovieClipInfoLib&) = delete;
    TvMovieClipInfoLib& operator=(const TvMovieClipInfoLib&) = delete;

    TvStringIntDict* getLibNameStringToInt() const { return m_symbolNames.get(); }
    TvStringIntDict* getInstanceNameStringToInt() const { return m_instanceNames.get(); }

    // The symbol, loading its file when needed; null when the name is
    // unknown or no file defines it.
    TvMovieClipSymbolInfo* getOneSymbolInfo(int id);
    TvMovieClipSymbolInfo* getOneSymbolInfo(const std::string& name);
    // Loads the file the index names for the symbol; null when no file is
    // known, or the file is loaded and does not define it.
    TvMovieClipSymbolInfo* checkAndLoadOneSymbol(int id);
    // Reads path + ".bobj" (binary switch on) or path + ".json".
    bool loadOneAnimXmlFile(const std::string& path);

    // Loaded or not; never loads.
    bool isSymbolInfoExist(int id) const;
    bool isSymbolInfoExist(const std::string& name) const;
    // Releases every loaded symbol.
    void clearInfo();

    // For the readers: the loaded symbol of an id or null, and storing a
    // new one (false, nothing stored, when the id already has a symbol).
    TvMovieClipSymbolInfo* findSymbol(int id) const;
    bool addSymbol(int id, TvMovieClipSymbolInfo* symbol);
    size_t symbolCount() const { return m_symbols.size(); }
    const std::map<int, TvMovieClipSymbolInfo*>& symbols() const { return m_symbols; }

    // Created on first use.
    TvMovieClipSymbolFileInfo* getSymbolFileInfo();

    // Process-wide reading settings.
    static void setIsUseBinary(bool useBinary) { _isUseBinary = useBinary; }
    static bool getIsUseBinary() { return _isUseBinary; }
    static void setStokenOffset(float offset) { _stokenOffset = offset; }
    static float getStokenOffset() { return _stokenOffset; }

    // The small-key configuration of JSON files (see TvSmallKeyMap.h).
    static bool loadJsonsmallConfig(const std::string& path);
    static std::string getKeyBySmallKey(const std::string& name);
    static TvSmallKeyMap& smallKeyMap();

    // Animation file path = animFileUrlPreStr + file key + animFileExtensionStr.
    static std::string animFileUrlPreStr;
    static std::string animFileExtensionStr;
    // The pixel rate of the file being read.
    static float processingPointPixRate;

private:
    static bool _isUseBinary;
    static float _stokenOffset;

    engine::RefPtr<TvStringIntDict> m_symbolNames;
    engine::RefPtr<TvStringIntDict> m_instanceNames;
    std::map<int, TvMovieClipSymbolInfo*> m_symbols;
    TvMovieClipSymbolFileInfo* m_symbolFileInfo = nullptr;
    // Files read successfully: their symbols are in (or not defined).
    std::set<std::string> m_loadedFiles;
};

}  // namespace tavrin
