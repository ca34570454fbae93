#pragma once
// Script class ClientLogger: the remote client logger singleton.

#include <lua.hpp>

#include "engine/script/ScriptType.h"
#include "net/logger/ClientLogger.h"

void registerClientLoggerBindings(lua_State* L);
