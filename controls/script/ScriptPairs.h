#pragma once
// Target/function pairs handed to the controls' bindings. Each binding
// names its order (target first, or function first); a call written the
// other way round is taken too when only the other slot holds a function.

#include <lua.hpp>

#include "host/bridge/TvLuaReferences.h"

namespace tavrin {

// `first` and `second` are the two argument positions as written.
TvLuaFunctionPair pairTargetFirst(lua_State* L, int first, int second);
TvLuaFunctionPair pairFunctionFirst(lua_State* L, int first, int second);

}  // namespace tavrin
