/*
 * Registers the dispatch classes first, then the base node and touch classes, on the same Lua
 * state.
 */
#include "events/EventBindings.h"

#include "events/dispatch/DispatchBindings.h"
#include "events/node/BaseNodeBindings.h"
#include "events/touch/TouchBindings.h"

namespace tavrin {

void registerEventBindings(lua_State* L) {
    registerDispatchBindings(L);
    registerBaseNodeBindings(L);
    registerTouchBindings(L);
}

}  // namespace tavrin
