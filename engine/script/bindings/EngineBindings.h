#pragma once
// Every engine binding: value types, containers, nodes, director and scheduler,
// actions, sprites and textures, files and audio.

#include <lua.hpp>

namespace engine {
namespace script {

void registerEngineBindings(lua_State* L);

}  // namespace script
}  // namespace engine
