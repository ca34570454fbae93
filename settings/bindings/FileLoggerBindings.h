#pragma once
// Script classes TvLogger and TvFileLogger (TvLogger's subclass).

#include <lua.hpp>

#include "settings/bindings/SettingsScriptTypes.h"

namespace tavrin {
void registerFileLoggerBindings(lua_State* L);
}  // namespace tavrin
