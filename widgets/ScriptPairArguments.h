#pragma once
// A script function pair given to a widget's setter as two arguments: a
// function and its target object in either order, or two integer
// references (handler, target) minted by the script itself. A nil
// function gives handler 0, which clears the callback.

#include <lua.hpp>

#include "engine/script/ArgumentKinds.h"
#include "host/bridge/TvLuaReferences.h"

namespace tavrin {

inline TvLuaFunctionPair scriptPairEitherOrder(engine::script::AnyValue first, engine::script::AnyValue second) {
    lua_State* L = first.L;
    if (lua_type(L, first.index) == LUA_TNUMBER && lua_type(L, second.index) == LUA_TNUMBER) {
        TvLuaFunctionPair pair;
        pair.handler = static_cast<int>(lua_tointeger(L, first.index));
        pair.target = static_cast<int>(lua_tointeger(L, second.index));
        return pair;
    }
    return tolua_tv_lua_function_pair_any_order(L, first.index, second.index);
}

}  // namespace tavrin
