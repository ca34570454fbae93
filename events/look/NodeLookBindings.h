#pragma once
// Script bindings of the look extensions on Node and Sprite (added to the
// engine's classes, so those must be registered first).

struct lua_State;

namespace tavrin {

void registerNodeLookBindings(lua_State* L);

}  // namespace tavrin
