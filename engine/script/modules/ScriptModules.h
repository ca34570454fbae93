#pragma once
// Script modules opened into the state through package.preload, so that
// `require "cjson"` and `require "sqlite3"` find them.

#include <lua.hpp>

extern "C" {
// Our SQLite module with the script API of lsqlite3.
int luaopen_lsqlite3(lua_State* L);
}

namespace engine {
namespace script {

// cjson (and cjson.safe) from lua-cjson.
void preloadCjson(lua_State* L);
// sqlite3 (also under the name lsqlite3).
void preloadSqlite(lua_State* L);
// Both.
void openScriptModules(lua_State* L);

}  // namespace script
}  // namespace engine
