#pragma once
#include <lua.hpp>

namespace engine {
namespace script {
// FileUtils and AudioEngine.
void registerFileAudioBindings(lua_State* L);
}  // namespace script
}  // namespace engine
