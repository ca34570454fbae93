#pragma once
// Registers TvViewPort and TvViewPortWithTween for scripts. Needs the
// event bindings (TvBaseNode) first.

#include <lua.hpp>

namespace tavrin {
void registerViewPortBindings(lua_State* L);
}  // namespace tavrin
