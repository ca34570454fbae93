/*
 * Puts the openers of cjson and SQLite into package.preload, so each one runs only when a script
 * first requires its name; the state must already have its package library open.
 */
#include "engine/script/modules/ScriptModules.h"

// Debian's header has no C++ guard.
extern "C" {
#include <lua-cjson.h>
int luaopen_cjson_safe(lua_State* L);
}

namespace engine {
namespace script {

namespace {
void preload(lua_State* L, const char* name, lua_CFunction open) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, open);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}
}  // namespace

void preloadCjson(lua_State* L) {
    preload(L, "cjson", &luaopen_cjson);
    preload(L, "cjson.safe", &luaopen_cjson_safe);
}

void preloadSqlite(lua_State* L) {
    preload(L, "sqlite3", &luaopen_lsqlite3);
    // One opener under two names, so it can run once for each name.
    preload(L, "lsqlite3", &luaopen_lsqlite3);
}

void openScriptModules(lua_State* L) {
    preloadCjson(L);
    preloadSqlite(L);
}

}  // namespace script
}  // namespace engine
