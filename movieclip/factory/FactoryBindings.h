#pragma once
// Script surface of the factory.

#include <lua.hpp>

namespace tavrin {
void registerFactoryBindings(lua_State* L);
}  // namespace tavrin
