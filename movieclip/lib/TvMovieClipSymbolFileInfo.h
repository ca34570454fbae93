#pragma once
// The symbol index: which animation file defines each symbol, and the
// global symbols each file needs. Index files are property lists:
//
//     <dict>
//       <key>hero</key>
//       <dict>
//         <key>libItems</key><array><string>hero_run</string><string>hero_idle</string></array>
//         <key>globalItems</key><array><string>shadow</string></array>
//       </dict>
//     </dict>
//
// File key "hero" names the file animFileUrlPreStr + "hero" +
// animFileExtensionStr. Merging another index makes later entries win per
// symbol and replaces a file key's global items when it lists any.

#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "host/constants/TvStringIntDict.h"
#include "movieclip/info/TvResFileNameStr.h"

namespace engine {
class PlistValue;
}

namespace tavrin {

class TvMovieClipSymbolFileInfo {
public:
    explicit TvMovieClipSymbolFileInfo(TvStringIntDict* symbolNames);

    // Reads the index file (relative paths as asset names) and merges it;
    // false when it cannot be read.
    bool acceptOneFileDict(const std::string& path);
    bool acceptOneFileDictAutoChoseParse(const std::string& path) { return acceptOneFileDict(path); }
    void mergeIndex(const engine::PlistValue& index);

    TvResFileNameStr* getFileNameFromSymbol(int id) const;
    // The symbol's file, then the files of its file's global items (last
    // listed first); nothing when the symbol has no file.
    void getFileNamesFromSymbolWithGlobalSymbol(int id, std::vector<TvResFileNameStr*>& out) const;
    void clearInfo();

    const std::map<int, engine::RefPtr<TvResFileNameStr>>& symbolFiles() const { return m_symbolToFile; }

private:
    engine::RefPtr<TvStringIntDict> m_symbolNames;
    std::map<int, engine::RefPtr<TvResFileNameStr>> m_symbolToFile;
    std::map<std::string, std::vector<int>> m_globalItems;
    // File path -> file key, for finding a file's global items.
    std::map<std::string, std::string> m_fileKeys;
};

}  // namespace tavrin
