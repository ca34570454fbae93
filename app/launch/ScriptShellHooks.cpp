/*
 * Replaces os.exit with a call to the shell's function and counts uncaught script errors, keeping
 * both the function and the count in process-wide state.
 */
#include "app/launch/ScriptShellHooks.h"

#include <lua.hpp>

#include <atomic>

#include "engine/script/ScriptEngine.h"

namespace corvel {

namespace {

std::atomic<int> g_scriptErrors{0};

std::function<void(int)>& exitFunction() {
    static auto* exit = new std::function<void(int)>();  // lives for the process
    return *exit;
}

int scriptExit(lua_State* L) {
    int code = 0;
    // Booleans are handled first because luaL_optinteger raises an error for them; a missing
    // argument or nil gives 0.
    if (lua_isboolean(L, 1)) code = lua_toboolean(L, 1) ? 0 : 1;
    else code = static_cast<int>(luaL_optinteger(L, 1, 0));
    if (exitFunction()) exitFunction()(code);
    return 0;
}

}  // namespace

void installScriptExit(engine::ScriptEngine& engine, std::function<void(int code)> exit) {
    exitFunction() = std::move(exit);
    lua_State* L = engine.getLuaState();
    lua_getglobal(L, "os");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, &scriptExit);
        lua_setfield(L, -2, "exit");
    }
    // Removes the value of `os`, table or not, leaving the stack as it was.
    lua_pop(L, 1);
}

void countScriptErrors(engine::ScriptEngine& engine) {
    engine.addErrorObserver([](const std::string&, int, const std::string&) { ++g_scriptErrors; });
}

int scriptErrorCount() { return g_scriptErrors.load(); }

}  // namespace corvel
