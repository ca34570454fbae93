#pragma once
// Registers TvLayoutBase and TvLayoutWithDelayInit for scripts. Needs the
// event bindings (TvBaseNode) first.

#include <lua.hpp>

namespace tavrin {
void registerLayoutBindings(lua_State* L);
}  // namespace tavrin
