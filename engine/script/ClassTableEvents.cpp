#include "engine/script/ClassTableEvents.h"

namespace engine {
namespace script {

namespace {
// tolua's handler, kept as the closure's upvalue.
lua_CFunction toluaHandler(lua_State* L) { return lua_tocfunction(L, lua_upvalueindex(1)); }

// Pushes the accessor in the `table` (".get" or ".set") of the class table
// at `classIndex` or of its bases for the key at 2; false (nothing pushed)
// when there is none.
bool pushAccessor(lua_State* L, int classIndex, const char* table) {
    lua_pushvalue(L, classIndex);
    while (lua_istable(L, -1)) {
        lua_pushstring(L, table);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (lua_iscfunction(L, -1)) {
                lua_replace(L, -3);
                lua_pop(L, 1);
                return true;
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        if (!lua_getmetatable(L, -1)) lua_pushnil(L);
        lua_remove(L, -2);
    }
    lua_pop(L, 1);
    return false;
}

int classIndex(lua_State* L) {
    if (lua_type(L, 1) == LUA_TTABLE && pushAccessor(L, 1, ".get")) {
        lua_call(L, 0, 1);
        return 1;
    }
    return toluaHandler(L)(L);
}

int classNewIndex(lua_State* L) {
    if (lua_type(L, 1) != LUA_TTABLE) return toluaHandler(L)(L);
    if (pushAccessor(L, 1, ".set")) {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        return 0;
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

void wrap(lua_State* L, const char* event, lua_CFunction handler) {
    lua_pushstring(L, event);
    lua_rawget(L, -2);
    lua_CFunction current = lua_tocfunction(L, -1);
    if (!current || current == handler) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, event);
    lua_insert(L, -2);
    lua_pushcclosure(L, handler, 1);
    lua_rawset(L, -3);
}
}  // namespace

void installClassTableEvents(lua_State* L, const char* name) {
    luaL_getmetatable(L, name);
    if (lua_istable(L, -1)) {
        wrap(L, "__index", &classIndex);
        wrap(L, "__newindex", &classNewIndex);
    }
    lua_pop(L, 1);
}

}  // namespace script
}  // namespace engine
