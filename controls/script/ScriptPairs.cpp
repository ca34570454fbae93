/*
 * Pairs two stack slots as target and function, swapping them when only the unexpected slot holds
 * a function.
 */
#include "controls/script/ScriptPairs.h"

namespace tavrin {

TvLuaFunctionPair pairTargetFirst(lua_State* L, int first, int second) {
    if (!lua_isfunction(L, second) && lua_isfunction(L, first)) return tolua_tv_lua_function_pair(L, second, first);
    return tolua_tv_lua_function_pair(L, first, second);
}

TvLuaFunctionPair pairFunctionFirst(lua_State* L, int first, int second) {
    // With functions in both slots or neither, the function-first order stands.
    if (!lua_isfunction(L, first) && lua_isfunction(L, second)) return tolua_tv_lua_function_pair(L, first, second);
    return tolua_tv_lua_function_pair(L, second, first);
}

}  // namespace tavrin
