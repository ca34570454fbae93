#pragma once
// Script bindings of the timed actions (after the engine's action classes).

struct lua_State;

namespace tavrin {

void registerTimedActionBindings(lua_State* L);

}  // namespace tavrin
