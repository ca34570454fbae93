#pragma once

#include <lua.hpp>

namespace tavrin {

// TvBaseNumberTextNode and TvNumberTextNode; after the engine's labels.
void registerNumberTextBindings(lua_State* L);

}  // namespace tavrin
