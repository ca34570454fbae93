#include "host/bridge/TvLuaTraceback.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

int pcall_callback_err_fun(lua_State* L) {
    // A message handler must not fail itself: a failing handler turns
    // every report into "error in error handling". Only buffer operations
    // run here, and the stack stays small (the buffer is flushed often).
    if (!lua_isstring(L, 1)) {
        lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        lua_replace(L, 1);
    }
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    size_t length = 0;
    const char* message = lua_tolstring(L, 1, &length);
    luaL_addlstring(&buffer, message, length);
    luaL_addstring(&buffer, "\n====================\n\n");

    int written = 0;
    lua_Debug ar;
    // Level 0 is this handler; the error was raised at level 1.
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Sln", &ar)) break;
        const char* source = ar.short_src;
        if (ar.source && ar.source[0] == '@') {
            const char* slash = std::strrchr(source, '/');
            if (slash) source = slash + 1;
        }
        char line[32];
        std::snprintf(line, sizeof line, "%d", ar.currentline);
        luaL_addchar(&buffer, '[');
        luaL_addstring(&buffer, ar.what ? ar.what : "");
        if (ar.name) {
            luaL_addstring(&buffer, "][");
            luaL_addstring(&buffer, ar.namewhat ? ar.namewhat : "");
            luaL_addstring(&buffer, "][");
            luaL_addstring(&buffer, line);
            luaL_addstring(&buffer, "][");
            luaL_addstring(&buffer, ar.name);
        } else {
            luaL_addstring(&buffer, "][nil][");
            luaL_addstring(&buffer, line);
            luaL_addstring(&buffer, "][nil");
        }
        luaL_addstring(&buffer, "]@");
        luaL_addstring(&buffer, source);
        luaL_addchar(&buffer, '\n');
        ++written;
    }
    luaL_pushresult(&buffer);
    if (written == 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, 1);
    }
    return 1;
}
