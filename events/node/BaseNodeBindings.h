#pragma once
#include <lua.hpp>

namespace tavrin {
// TvBaseNode, and the touch flags and bound rectangles of every Node.
void registerBaseNodeBindings(lua_State* L);
}  // namespace tavrin
