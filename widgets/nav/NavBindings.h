#pragma once
// Registers the navigation and selection controls of this folder for
// scripts. Needs the event bindings (TvBaseNode) first.

#include <lua.hpp>

namespace tavrin {
void registerNavBindings(lua_State* L);
}  // namespace tavrin
