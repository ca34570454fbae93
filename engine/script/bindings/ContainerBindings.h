#pragma once
#include <lua.hpp>

namespace engine {
namespace script {
// Array and Dictionary.
void registerContainerBindings(lua_State* L);
}  // namespace script
}  // namespace engine
