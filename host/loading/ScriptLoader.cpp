/*
 * Reads script files through FileUtils, decodes them with decodeAsset and hands the text to Lua,
 * either as a module searcher, as a file run at once, or as a plain string. The work sits in
 * helpers that return an Outcome, and the thin C functions turn Outcome::Error into a Lua error
 * once the helper's objects are gone. Names pass through getRealFileName, except in decryptFile,
 * which takes a path as given. The two install functions connect all this to a Lua state, which
 * must already have its package library for the searcher to be placed.
 */
#include "host/loading/ScriptLoader.h"

#include "host/loading/AssetDecoder.h"
#include "settings/AppInformation.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <lua.hpp>

#include <string>

// Lua reports errors with longjmp, which skips C++ destructors. Every
// operation below does its work in a helper that owns its resources and
// leaves either the result or the error text on the stack; only the outer C
// function, which holds nothing that needs destroying, raises the error.

namespace {

// With Error, the message is on top of the stack, ready for lua_error. NotFound leaves nothing new
// on the stack.
enum class Outcome { Done, NotFound, Error };

// The whole file, or nothing (logged as the loader documents).
bool readAssetFile(const std::string& path, std::vector<uint8_t>& out) {
    auto bytes = engine::FileUtils::getInstance().getFileData(path, "rb");
    if (!bytes || bytes->empty()) {
        AppInformation::getInstance()->log(3, "can not get file data of %s", path.c_str());
        return false;
    }
    out = std::move(*bytes);
    return true;
}

Outcome loadModule(lua_State* L, const char* name) {
    AppInformation* app = AppInformation::getInstance();
    if (!app->enable_custom_lua_loader) return Outcome::NotFound;
    const std::string path = app->getRealFileName(name, "script");
    std::vector<uint8_t> bytes;
    if (!readAssetFile(path, bytes)) return Outcome::NotFound;
    corvel::DecodedAsset decoded = corvel::decodeAsset(bytes);
    // Drops the raw file before compiling, so that the stored and the decoded copy are not both
    // held in memory.
    bytes = std::vector<uint8_t>();
    const std::string chunkName(name);
    // A refused decode has null data, and the literal keeps the pointer handed to Lua valid.
    const char* text = decoded.data ? reinterpret_cast<const char*>(decoded.data.get()) : "";
    if (luaL_loadbuffer(L, text, decoded.length, chunkName.c_str()) != 0) {
        const char* message = lua_tostring(L, -1);
        lua_pushfstring(L, "error loading module %s from file %s :\n\t%s", name, path.c_str(),
                        message ? message : "(error object is not a string)");
        return Outcome::Error;
    }
    return Outcome::Done;
}

Outcome runFile(lua_State* L, const std::string& name, const std::string& type) {
    const std::string path = AppInformation::getInstance()->getRealFileName(name, type);
    std::vector<uint8_t> bytes;
    if (!readAssetFile(path, bytes)) return Outcome::NotFound;
    corvel::DecodedAsset decoded = corvel::decodeAsset(bytes);
    bytes = std::vector<uint8_t>();
    const char* text = decoded.data ? reinterpret_cast<const char*>(decoded.data.get()) : "";
    int rc = luaL_loadbuffer(L, text, decoded.length, name.c_str());
    // The chunk is compiled by now, so the text is released before the script runs, which may take
    // long or call requireFile again.
    decoded = corvel::DecodedAsset();
    // LUA_MULTRET keeps whatever the script returns on the stack, but lua_requireFile returns 0
    // values, so the caller sees none of it.
    if (rc == 0) rc = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (rc == 0) return Outcome::Done;
    engine::messageBox("requireFile file(" + name + ") failed!", "Notification");
    const char* first = lua_tostring(L, 1);
    const char* top = lua_tostring(L, -1);
    lua_pushfstring(L, "error loading module %s from file %s :\n\t%s", first ? first : "", path.c_str(),
                    top ? top : "(error object is not a string)");
    return Outcome::Error;
}

bool decryptToStack(lua_State* L, const char* pathArg) {
    const std::string path(pathArg);
    auto bytes = engine::FileUtils::getInstance().getFileData(path, "rb");
    if (!bytes || bytes->empty()) return false;
    corvel::DecodedAsset decoded = corvel::decodeAsset(*bytes);
    // An empty result after a requested decompression counts as failure. Either way the script
    // receives an empty string.
    if (!decoded.data || (decoded.compressRequested && decoded.length == 0)) return false;
    // Text up to the first NUL.
    lua_pushstring(L, reinterpret_cast<const char*>(decoded.data.get()));
    return true;
}

}  // namespace

int loader_Tavrin(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    // On NotFound the top of the stack is still the module name, and that is what gets returned.
    // Lua's require treats a string from a searcher as a note for its error message and goes on to
    // the next searcher.
    if (loadModule(L, name) == Outcome::Error) return lua_error(L);
    return 1;
}

int lua_requireFile(lua_State* L) {
    const char* nameArg = luaL_checkstring(L, 1);
    const char* typeArg = luaL_checkstring(L, 2);
    Outcome outcome;
    {
        const std::string name(nameArg), type(typeArg);
        lua_settop(L, 0);  // the strings above are copies; the stack is ours
        outcome = runFile(L, name, type);
    }
    if (outcome == Outcome::Error) return lua_error(L);
    return 0;
}

int lua_decryptFile(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    if (!decryptToStack(L, path)) lua_pushstring(L, "");
    return 1;
}

namespace corvel {

// Does nothing when package or package.loaders is not a table. Call it once per state, since a
// second call would insert a second entry.
void installTavrinLoader(lua_State* L) {
    lua_getglobal(L, "package");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "loaders");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    const int n = static_cast<int>(lua_objlen(L, -1));
    // Runs from the end downwards so that no entry is overwritten before it has moved: with 4
    // searchers, 4 goes to 5, 3 to 4 and 2 to 3, which frees slot 2.
    for (int i = n; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, loader_Tavrin);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

void registerScriptLoadingFunctions(lua_State* L) {
    lua_register(L, "requireFile", lua_requireFile);
    lua_register(L, "decryptFile", lua_decryptFile);
}

}  // namespace corvel
