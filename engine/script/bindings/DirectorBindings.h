#pragma once
#include <lua.hpp>

namespace engine {
namespace script {
// Director, GLView, Scheduler (with its script functions), Touch.
void registerDirectorBindings(lua_State* L);
}  // namespace script
}  // namespace engine
