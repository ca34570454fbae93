/*
 * Publishes the download result codes both as Lua globals and as fields of the global table `app`,
 * and passes app.downloadFile to one handler shared by the whole process. The handler is looked up
 * on each call, so it may be installed before or after a state is set up. With none installed, the
 * call gives its registered function back and returns nothing.
 */
#include "app/scriptstate/AppModule.h"

#include <lua.hpp>

#include "engine/base/Log.h"
#include "engine/script/ScriptEngine.h"

namespace corvel {

namespace {

struct NamedCode {
    const char* name;
    int code;
};

// 103-105 have no script name.
const NamedCode kDownloadCodes[] = {
    {"DOWNLOAD_COULDNT_RESOLVE_HOST", 6}, {"DOWNLOAD_COULDNT_CONNECT", 7},
    {"DOWNLOAD_WRITE_ERROR", 23},         {"DOWNLOAD_NO_ERROR", 0},
    {"DOWNLOAD_DISK_ERROR", 101},         {"DOWNLOAD_FILE_NOT_INTEGRITY", 102},
    {"DOWNLOAD_RETRY_DISPATCHER", 106},   {"DOWNLOAD_RETRY_DOWNLOADER", 107},
};

DownloadFileHandler& downloadHandler() {
    static DownloadFileHandler h;
    return h;
}

// `table` must be an absolute index: the push comes before lua_setfield, so -1 would name the
// number just pushed.
void setCodes(lua_State* L, int table) {
    for (const NamedCode& c : kDownloadCodes) {
        lua_pushinteger(L, c.code);
        lua_setfield(L, table, c.name);
    }
}

int lua_downloadFile(lua_State* L) {
    // Both checks leave by a Lua error, so they come before anything is registered that would need
    // releasing.
    const char* json = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    engine::ScriptEngine* engine = engine::ScriptEngine::of(L);
    const int handler = engine ? engine->registerHandler(2) : 0;
    if (downloadHandler()) {
        std::string text(json);
        downloadHandler()(text, handler);
        return 0;
    }
    engine::log("app.downloadFile: the update client is not available yet");
    if (engine && handler > 0) engine->releaseHandler(handler);
    return 0;
}

}  // namespace

void setDownloadFileHandler(DownloadFileHandler handler) { downloadHandler() = std::move(handler); }

void registerUpdateClientError(lua_State* L) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    setCodes(L, lua_gettop(L));
    lua_pop(L, 1);
}

void register_all_app(lua_State* L) {
    registerUpdateClientError(L);
    lua_newtable(L);
    lua_pushcfunction(L, &lua_downloadFile);
    lua_setfield(L, -2, "downloadFile");
    setCodes(L, lua_gettop(L));
    lua_setglobal(L, "app");
}

}  // namespace corvel
