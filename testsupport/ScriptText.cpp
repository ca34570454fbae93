/*
 * Runs Lua text in protected calls and turns the result or the error into a string, restoring the
 * stack top at the end.
 */
#include "testsupport/ScriptText.h"

namespace corvel_test {

std::string textAt(lua_State* L, int index) {
    size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    return s ? std::string(s, n) : std::string("(not a string)");
}

std::string runScript(lua_State* L, const std::string& code) {
    const int top = lua_gettop(L);
    std::string error;
    // The text is copied before settop drops the error value.
    if (luaL_dostring(L, code.c_str()) != 0) error = textAt(L, -1);
    lua_settop(L, top);
    return error;
}

std::string evalExpression(lua_State* L, const std::string& expression) {
    // 1 / 4 becomes return tostring(1 / 4); the second tostring in evalChunk leaves that string
    // unchanged.
    return evalChunk(L, "return tostring(" + expression + ")");
}

std::string evalChunk(lua_State* L, const std::string& code) {
    const int top = lua_gettop(L);
    std::string result;
    // A failed load and a failed call both leave their error on top. Asking for one result pads a
    // missing one with nil.
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        result = "error: " + textAt(L, -1);
    } else {
        // The script's own tostring, so a value reads as a script would print it.
        lua_getglobal(L, "tostring");
        lua_insert(L, -2);
        result = lua_pcall(L, 1, 1, 0) == 0 ? textAt(L, -1) : "error: " + textAt(L, -1);
    }
    lua_settop(L, top);
    return result;
}

}  // namespace corvel_test
