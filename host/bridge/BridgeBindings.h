#pragma once
// Script classes of the call bridge: TvScheduler and TvCalLuaFunc.

#include <lua.hpp>

#include "engine/script/ScriptType.h"
#include "host/bridge/TvCalLuaFunc.h"
#include "host/bridge/TvScheduler.h"

namespace tavrin {
void registerBridgeBindings(lua_State* L);
}  // namespace tavrin
