#pragma once
// Registers the delay-init scroller with its class constants, its four
// variants and the grid scroller TvScroller. Needs the layout bindings first.

#include <lua.hpp>

namespace tavrin {
void registerScrollerBindings(lua_State* L);
}  // namespace tavrin
