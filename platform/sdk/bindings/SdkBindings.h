#pragma once
// Script classes of the SDK bridge (TvTessel), the shell's user interface
// (alerts, input box, progress indicator), the small platform services
// (files, time, random numbers, command line, notifications) and the
// analytics agents that do nothing on this platform.

#include <lua.hpp>

#include "platform/sdk/bindings/SdkScriptTypes.h"

namespace tavrin {

void registerSdkBindings(lua_State* L);

void registerTvTesselBindings(lua_State* L);
void registerPlatformServiceBindings(lua_State* L);
void registerShellUiBindings(lua_State* L);
void registerAnalyticsAgentBindings(lua_State* L);

}  // namespace tavrin
