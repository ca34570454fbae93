#pragma once
#include <lua.hpp>

namespace tavrin {
// TvTouchEvent, the two routers and the accelerometer facade.
void registerTouchBindings(lua_State* L);
}  // namespace tavrin
