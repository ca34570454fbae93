/*
 * Registers the script loading functions and two UUID functions that each return one string to
 * Lua.
 */
#include "app/scriptstate/GlobalFunctions.h"

#include <lua.hpp>

#include <string>

#include "host/loading/ScriptLoader.h"
#include "platform/shell/DeviceUUID.h"

namespace corvel {

namespace {

int lua_getCFUUID(lua_State* L) {
    {
        // The inner block ends the string's life before the return; lua_pushlstring has already
        // copied its bytes into Lua by then.
        const std::string uuid = getCFUUID();
        lua_pushlstring(L, uuid.data(), uuid.size());
    }
    return 1;
}

int lua_resetCFUUID(lua_State* L) {
    {
        const std::string uuid = resetCFUUID();
        lua_pushlstring(L, uuid.data(), uuid.size());
    }
    return 1;
}

}  // namespace

void registerGlobalFunctions(lua_State* L) {
    registerScriptLoadingFunctions(L);
    lua_register(L, "getCFUUID", &lua_getCFUUID);
    lua_register(L, "resetCFUUID", &lua_resetCFUUID);
}

}  // namespace corvel
