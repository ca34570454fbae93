#pragma once
// Script class InitStaticInt: getEventTypeFromStr(name).

#include <lua.hpp>

#include "engine/script/ScriptType.h"
#include "host/constants/InitStaticInt.h"

namespace tavrin {
void registerInitStaticIntBindings(lua_State* L);
}  // namespace tavrin
