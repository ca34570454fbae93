/*
 * Registers the movie clip library classes with a Lua state, so that scripts can load the indexes,
 * look up symbols and frames, and change the texture quality. The binders share one Registration
 * object, and the singletons are reached from scripts through a static "instance" function. Where
 * a C++ name is overloaded, a lambda for each signature picks the overload, because the bare
 * function address would be ambiguous.
 */
#include "movieclip/lib/LibraryBindings.h"

#include <optional>
#include <string>

#include "engine/script/Binding.h"
#include "movieclip/info/TvMovieClipSymbolInfo.h"
#include "movieclip/lib/LoadInfoLib.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/lib/TvTextureInfoLib.h"
#include "movieclip/lib/TvTexturePixelFormatRule.h"

namespace tavrin {

using engine::script::ClassBinder;

void registerLibraryBindings(lua_State* L) {
    engine::script::Registration reg(L);
    // The braces matter: with parentheses this statement would declare a new variable named reg
    // instead of building a binder from the existing one. The binders below may use parentheses
    // because a member call follows. No methods are added, so a script can only hold a symbol and
    // pass it on.
    ClassBinder<TvMovieClipSymbolInfo>{reg};

    // getOneSymbolInfo may read an animation file, while isSymbolInfoExist looks only at symbols
    // already loaded. The prefix and extension strings are joined to the file keys while a symbol
    // index is merged, so scripts have to set them before loading the index.
    ClassBinder<TvMovieClipInfoLib>(reg)
        .staticFunction("instance", [] { return TvMovieClipInfoLib::instance(); })
        .method("getOneSymbolInfo", [](TvMovieClipInfoLib* self, int id) { return self->getOneSymbolInfo(id); })
        .method("getOneSymbolInfo",
                [](TvMovieClipInfoLib* self, const std::string& name) { return self->getOneSymbolInfo(name); })
        .method("isSymbolInfoExist", [](TvMovieClipInfoLib* self, int id) { return self->isSymbolInfoExist(id); })
        .method("isSymbolInfoExist",
                [](TvMovieClipInfoLib* self, const std::string& name) { return self->isSymbolInfoExist(name); })
        .method("loadOneAnimXmlFile", &TvMovieClipInfoLib::loadOneAnimXmlFile)
        .method("clearInfo", &TvMovieClipInfoLib::clearInfo)
        .staticFunction("setIsUseBinary", &TvMovieClipInfoLib::setIsUseBinary)
        .staticFunction("setStokenOffset", &TvMovieClipInfoLib::setStokenOffset)
        .staticFunction("getStokenOffset", &TvMovieClipInfoLib::getStokenOffset)
        .staticFunction("loadJsonsmallConfig", &TvMovieClipInfoLib::loadJsonsmallConfig)
        .staticFunction("getKeyBySmallKey", &TvMovieClipInfoLib::getKeyBySmallKey)
        .classVariable<&TvMovieClipInfoLib::animFileUrlPreStr>("animFileUrlPreStr")
        .classVariable<&TvMovieClipInfoLib::animFileExtensionStr>("animFileExtensionStr");

    // As with the animation files, the prefix and extension count at the moment an index is
    // merged; changing them later leaves the sheet paths already stored as they are.
    ClassBinder<TvTextureInfoLib>(reg)
        .staticFunction("instance", [] { return TvTextureInfoLib::instance(); })
        .method("acceptOneFileDict", &TvTextureInfoLib::acceptOneFileDict)
        .method("acceptOneFileDictAutoChoseParse", &TvTextureInfoLib::acceptOneFileDictAutoChoseParse)
        .method("getTextureListNameByFrameName", &TvTextureInfoLib::getTextureListNameByFrameName)
        .method("haveFrame", &TvTextureInfoLib::haveFrame)
        .method("clearInfo", &TvTextureInfoLib::clearInfo)
        .classVariable<&TvTextureInfoLib::textureFileUrlPreStr>("textureFileUrlPreStr")
        .classVariable<&TvTextureInfoLib::textureFileExtensionStr>("textureFileExtensionStr");

    // The first "instance" call has a side effect: the constructor installs the pixel format
    // callback in the texture cache.
    ClassBinder<TvTexturePixelFormatRule>(reg)
        .staticFunction("instance", [] { return TvTexturePixelFormatRule::instance(); })
        .method("acceptOneFileJSON", &TvTexturePixelFormatRule::acceptOneFileJSON)
        .method("getTexturePixelFormatRuleByTextureName",
                &TvTexturePixelFormatRule::getTexturePixelFormatRuleByTextureName)
        .method("setTextureQualitySetting", &TvTexturePixelFormatRule::setTextureQualitySetting)
        .method("getTextureQualitySetting",
                [](TvTexturePixelFormatRule* self) { return self->getTextureQualitySetting(); })
        .method("getIsUseHDResource", &TvTexturePixelFormatRule::getIsUseHDResource)
        .method("setTextureRealPath", &TvTexturePixelFormatRule::setTextureRealPath)
        .method("clearInfo", &TvTexturePixelFormatRule::clearInfo);

    // The overloads under this one name differ in their arguments: two strings, two strings and a
    // bool, or four strings.
    ClassBinder<LoadInfoLib>(reg)
        .staticFunction("loadInfoLib",
                        [](const std::string& symbols, const std::string& textures) {
                            LoadInfoLib::loadInfoLib(symbols, textures);
                        })
        .staticFunction("loadInfoLib",
                        [](const std::string& symbols, const std::string& textures, bool ignored) {
                            LoadInfoLib::loadInfoLib(symbols, textures, ignored);
                        })
        .staticFunction("loadInfoLib",
                        [](const std::string& symbols, const std::string& textures, const std::string& formats,
                           const std::string& smallKeys) {
                            // Only this form also reads the small keys and the pixel format rules.
                            LoadInfoLib::loadInfoLib(symbols, textures, formats, smallKeys);
                        })
        .staticFunction("clearInfoLib", &LoadInfoLib::clearInfoLib);
}

}  // namespace tavrin
