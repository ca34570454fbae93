#pragma once
#include <lua.hpp>

namespace engine {
namespace script {
// Node, Scene, Layer, LayerColor.
void registerNodeBindings(lua_State* L);
}  // namespace script
}  // namespace engine
