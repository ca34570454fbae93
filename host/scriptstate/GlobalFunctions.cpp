#include "host/scriptstate/GlobalFunctions.h"

#include <lua.hpp>

#include <ctime>
#include <string>

#include "engine/base/Log.h"
#include "host/scriptstate/ScriptStateFeatures.h"
#if CORVEL_HAVE_TAVRIN_LOADER
#include "host/loading/ScriptLoader.h"
#endif
#if CORVEL_HAVE_DEVICE_UUID
#include "platform/shell/DeviceUUID.h"
#endif

namespace corvel {

namespace {

#if !CORVEL_HAVE_DEVICE_UUID
// Without the shell: what getCFUUID answers when the shell has no UUID.
std::string getCFUUID() { return "android_pid"; }
// Built from the time in whole seconds, so two calls within one second give the same text. Nothing
// is stored, and getCFUUID above keeps its fixed answer afterwards.
std::string resetCFUUID() { return "android" + std::to_string(static_cast<long long>(std::time(nullptr))); }
#endif

int lua_getCFUUID(lua_State* L) {
    {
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

#if !CORVEL_HAVE_TAVRIN_LOADER
// Shared by both missing globals. The name to report travels as the closure's first upvalue.
int lua_notAvailable(lua_State* L) {
    return luaL_error(L, "%s is not available in this build", lua_tostring(L, lua_upvalueindex(1)));
}
#endif

}  // namespace

void registerGlobalFunctions(lua_State* L) {
#if CORVEL_HAVE_TAVRIN_LOADER
    registerScriptLoadingFunctions(L);
#else
    for (const char* name : {"requireFile", "decryptFile"}) {
        lua_pushstring(L, name);
        // Pops the name just pushed and binds it as upvalue 1, which lua_notAvailable reads.
        lua_pushcclosure(L, &lua_notAvailable, 1);
        lua_setglobal(L, name);
    }
    engine::log("script state: script loading is not linked; requireFile and decryptFile raise errors");
#endif
    lua_register(L, "getCFUUID", &lua_getCFUUID);
    lua_register(L, "resetCFUUID", &lua_resetCFUUID);
}

}  // namespace corvel
