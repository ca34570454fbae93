#pragma once
// Script class PlatformTool: digests, Base64 and AES text operations, and
// the shell's platform action. Static operations only (plain user data).

#include <lua.hpp>

#include "engine/script/ScriptType.h"
#include "host/PlatformTool.h"

void registerPlatformToolBindings(lua_State* L);
