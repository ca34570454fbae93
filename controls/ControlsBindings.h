#pragma once
// The script bindings of the controls module.

#include <lua.hpp>

namespace tavrin {

// After the engine's, the bridge's, the timed actions' and the events'
// bindings (the controls derive from their classes).
void registerControlsBindings(lua_State* L);

}  // namespace tavrin
