#pragma once
#include <lua.hpp>

namespace tavrin {
// TvEvent and its payload classes, the dispatchers and the centre.
void registerDispatchBindings(lua_State* L);
}  // namespace tavrin
