#pragma once
#include <lua.hpp>

namespace engine {
namespace script {
// LabelBMFont, LabelTTF and TextField.
void registerTextBindings(lua_State* L);
}  // namespace script
}  // namespace engine
