#pragma once
// Script surface of the symbol library, the indexes, the pixel format rule
// and LoadInfoLib.

#include <lua.hpp>

namespace tavrin {
void registerLibraryBindings(lua_State* L);
}  // namespace tavrin
