/*
 * Gives the settings store two callbacks that run Lua code on one state, either a whole script or
 * a named global function. Both use protected calls, so script errors are logged instead of
 * propagating.
 */
#include "host/loading/LuaSignatureHooks.h"

#include "settings/AppInformation.h"

#include "engine/base/Log.h"

#include <lua.hpp>

namespace corvel {

namespace {
// Expects the error object on top of the stack and removes it, leaving the stack balanced.
void logAndPop(lua_State* L, const char* what) {
    const char* message = lua_tostring(L, -1);
    engine::log("%s: %s", what, message ? message : "(error object is not a string)");
    lua_pop(L, 1);
}
}  // namespace

void installLuaSignatureHooks(lua_State* L) {
    AppInformation::ScriptHooks hooks;
    // The raw state pointer is captured, so L must outlive the installed hooks.
    hooks.runScript = [L](const std::string& script) {
        // A failed load and a failed call both leave one error object, so one handler serves both.
        if (luaL_loadbuffer(L, script.data(), script.size(), "signature") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            logAndPop(L, "signature script failed");
        }
    };
    hooks.callGlobalWithString = [L](const std::string& function, const std::string& argument) {
        lua_getglobal(L, function.c_str());
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            engine::log("signature function %s is not a function", function.c_str());
            return;
        }
        lua_pushlstring(L, argument.data(), argument.size());
        if (lua_pcall(L, 1, 0, 0) != 0) logAndPop(L, "signature function failed");
    };
    AppInformation::getInstance()->setScriptHooks(std::move(hooks));
}

}  // namespace corvel
