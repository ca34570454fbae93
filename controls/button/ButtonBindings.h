#pragma once

#include <lua.hpp>

namespace tavrin {

// TvBaseButton, TvButtonBaseHelper (a type) and TvButtonLuaHelper; after
// the movie clips' bindings.
void registerButtonBindings(lua_State* L);

}  // namespace tavrin
