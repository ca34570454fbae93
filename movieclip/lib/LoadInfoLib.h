#pragma once
// Loading the movie clip indexes in one call.

#include <string>

#include "engine/script/ScriptType.h"

namespace tavrin {

class LoadInfoLib {
public:
    CORVEL_SCRIPT_CLASS("LoadInfoLib");

    // Merges the symbol index and the texture index, then starts the
    // factory. The third argument is not used.
    static void loadInfoLib(const std::string& symbolFile, const std::string& textureFile);
    static void loadInfoLib(const std::string& symbolFile, const std::string& textureFile, bool ignored);
    // Also the small-key configuration (first) and the pixel format rules.
    static void loadInfoLib(const std::string& symbolFile, const std::string& textureFile,
                            const std::string& pixelFormatFile, const std::string& smallKeyFile);
    // Forgets the symbol index, the loaded symbols and the texture index.
    static void clearInfoLib();
};

}  // namespace tavrin
