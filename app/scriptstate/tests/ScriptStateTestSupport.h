#pragma once
// Running script text in a set-up script state from a test, leaving the Lua
// stack as it was.

#include <lua.hpp>

#include <string>

namespace scriptstate_test {

// The string at `index`, embedded NULs kept; a non-string error object
// gives a placeholder rather than a null read.
inline std::string textAt(lua_State* L, int index) {
    size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    return s ? std::string(s, n) : std::string("(not a string)");
}

// "" on success, else the error text.
inline std::string run(lua_State* L, const std::string& code) {
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_dostring(L, code.c_str()) != 0) error = textAt(L, -1);
    lua_settop(L, top);
    return error;
}

// The value of `expression` as tostring gives it, or "error: " and the
// error text.
inline std::string eval(lua_State* L, const std::string& expression) {
    const int top = lua_gettop(L);
    std::string result;
    if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != 0) result = "error: ";
    result += textAt(L, -1);
    lua_settop(L, top);
    return result;
}

}  // namespace scriptstate_test
