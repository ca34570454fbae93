#pragma once
// Script surface of the texture groups and the asynchronous sheet loader.

#include <lua.hpp>

namespace tavrin {
void registerLoaderBindings(lua_State* L);
}  // namespace tavrin
