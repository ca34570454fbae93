#pragma once
// Script class AppInformation: the settings store's operations and fields.

#include <lua.hpp>

#include "settings/bindings/SettingsScriptTypes.h"

void registerAppInformationBindings(lua_State* L);
