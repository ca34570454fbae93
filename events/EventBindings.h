#pragma once
// Registers the event, dispatcher, base node and touch classes for scripts.
// Needs the engine's classes (Object, Node, Layer, Touch) registered first.

#include <lua.hpp>

namespace tavrin {
void registerEventBindings(lua_State* L);
}  // namespace tavrin
