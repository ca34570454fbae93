#pragma once
// Script bindings of the visual effects.

#include <lua.hpp>

namespace tavrin {

void registerEffectsBindings(lua_State* L);

}  // namespace tavrin
