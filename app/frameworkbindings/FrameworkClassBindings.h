#pragma once
// Registers the framework classes that live outside the host's own
// folders: the settings store and file loggers, PlatformTool, and the SDK
// bridge with the platform services. Called once while the script state
// is set up, after the engine's bindings (some classes derive from Object).

#include <lua.hpp>

namespace corvel {
void registerFrameworkClassBindings(lua_State* L);
}  // namespace corvel
