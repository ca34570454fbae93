#pragma once
#include <lua.hpp>

namespace engine {
namespace script {
// Actions, easings and the actions that call script functions.
void registerActionBindings(lua_State* L);
}  // namespace script
}  // namespace engine
