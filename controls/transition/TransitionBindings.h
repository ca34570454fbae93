#pragma once

#include <lua.hpp>

namespace tavrin {

// The transition helpers and TvTransitionNode.
void registerTransitionBindings(lua_State* L);

}  // namespace tavrin
