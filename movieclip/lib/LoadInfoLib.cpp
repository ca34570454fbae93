/*
 * Fills the process-wide movie clip stores from their index files and then starts the factory.
 * Clearing empties the symbol and texture stores, but keeps the small keys and the pixel format
 * rules.
 */
#include "movieclip/lib/LoadInfoLib.h"

#include "movieclip/factory/TvMovieClipFactory.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/lib/TvMovieClipSymbolFileInfo.h"
#include "movieclip/lib/TvTextureInfoLib.h"
#include "movieclip/lib/TvTexturePixelFormatRule.h"

namespace tavrin {

namespace {
void mergeIndexes(const std::string& symbolFile, const std::string& textureFile) {
    // The results are not passed on: when the symbol index cannot be read, the texture index is
    // still merged.
    TvMovieClipInfoLib::instance()->getSymbolFileInfo()->acceptOneFileDictAutoChoseParse(symbolFile);
    TvTextureInfoLib::instance()->acceptOneFileDictAutoChoseParse(textureFile);
}
}  // namespace

void LoadInfoLib::loadInfoLib(const std::string& symbolFile, const std::string& textureFile) {
    mergeIndexes(symbolFile, textureFile);
    TvMovieClipFactory::init();
}

void LoadInfoLib::loadInfoLib(const std::string& symbolFile, const std::string& textureFile, bool) {
    loadInfoLib(symbolFile, textureFile);
}

void LoadInfoLib::loadInfoLib(const std::string& symbolFile, const std::string& textureFile,
                              const std::string& pixelFormatFile, const std::string& smallKeyFile) {
    // Has to come before the merge, because merging the symbol index asks getKeyBySmallKey under
    // which names the item lists are stored.
    TvMovieClipInfoLib::loadJsonsmallConfig(smallKeyFile);
    mergeIndexes(symbolFile, textureFile);
    TvTexturePixelFormatRule::instance()->acceptOneFileJSON(pixelFormatFile);
    TvMovieClipFactory::init();
}

void LoadInfoLib::clearInfoLib() {
    TvMovieClipInfoLib* lib = TvMovieClipInfoLib::instance();
    lib->getSymbolFileInfo()->clearInfo();
    lib->clearInfo();
    TvTextureInfoLib::instance()->clearInfo();
}

}  // namespace tavrin
