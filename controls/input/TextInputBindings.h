#pragma once

#include <lua.hpp>

namespace tavrin {

// TvEditBox and TvInputTextNode.
void registerTextInputBindings(lua_State* L);

}  // namespace tavrin
