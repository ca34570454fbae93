#pragma once
// Script bindings of simple sprites, movie clips and the factory's clip
// functions.

#include <lua.hpp>

namespace tavrin {

void registerPlaybackBindings(lua_State* L);

}  // namespace tavrin
