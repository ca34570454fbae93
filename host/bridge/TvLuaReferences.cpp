/*
 * Turns script values into integer references by calling Lua registry globals through one helper,
 * callRegistry, in protected mode. The function, target and event entry points choose the global
 * and the operation name for reports; the pair helpers combine the first two. A failure leaves as
 * a Lua error when a script call is active on the state, and otherwise as a report with the result
 * 0.
 */
#include "host/bridge/TvLuaReferences.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/script/ScriptEngine.h"

namespace tavrin {

bool isScriptCallActive(lua_State* L) {
    // Level 0 is the function now running, so the lookup fails only when the state has no active
    // call.
    lua_Debug ar;
    return lua_getstack(L, 0, &ar) != 0;
}

namespace {

void reportContained(lua_State* L, const char* operation, int callSite, const char* message) {
    engine::ScriptEngine* engine = engine::ScriptEngine::of(L);
    if (engine) engine->reportError(operation, callSite, message);
    else engine::log("[LUA ERROR] %s (%d): %s", operation, callSite, message);
}

// Calls the registry global `global` with the value at `index`; returns
// its number. On failure: raises in the calling script when one runs,
// otherwise reports and returns 0. The stack is left as it was.
int callRegistry(lua_State* L, const char* global, int index, const char* operation) {
    // A relative index would shift once the global is pushed, so it is made absolute first: with 3
    // values on the stack, -1 becomes 3. Pseudo-indices, at or below LUA_REGISTRYINDEX, do not
    // depend on the top and stay as they are.
    index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    const int top = lua_gettop(L);
    lua_getglobal(L, global);
    lua_pushvalue(L, index);
    int callSite = 0;
    if (lua_pcall(L, 1, 1, 0) != 0) {
        const char* error = lua_tostring(L, -1);
        lua_pushfstring(L, "error running function `%s': %s", global, error ? error : "(error object is not a string)");
        callSite = 1;
    } else if (!lua_isnumber(L, -1)) {
        lua_pushfstring(L, "function `%s' must return a number", global);
        callSite = 2;
    } else {
        const lua_Number number = lua_tonumber(L, -1);
        lua_settop(L, top);
        return static_cast<int>(number);
    }
    // The message is on the top.
    if (isScriptCallActive(L)) {
        // Puts the message in the first slot above the original top and cuts the rest, because
        // lua_error raises whatever is on top.
        lua_replace(L, top + 1);
        lua_settop(L, top + 1);
        lua_error(L);  // does not return
    }
    // The text belongs to the Lua string on the stack, so the stack is cut only after the report.
    reportContained(L, operation, callSite, lua_tostring(L, -1));
    lua_settop(L, top);
    return 0;
}

}  // namespace

TvLuaFunctionPair tolua_tv_lua_function_pair(lua_State* L, int targetIndex, int functionIndex) {
    TvLuaFunctionPair pair;
    pair.handler = tolua_tv_lua_function(L, functionIndex);
    if (pair.handler > 0) pair.target = tolua_tv_lua_function_target(L, targetIndex);
    return pair;
}

TvLuaFunctionPair tolua_tv_lua_function_pair_any_order(lua_State* L, int targetIndex, int functionIndex) {
    // When both slots hold functions, the order stands as written.
    if (!lua_isfunction(L, functionIndex) && lua_isfunction(L, targetIndex)) {
        return tolua_tv_lua_function_pair(L, functionIndex, targetIndex);
    }
    return tolua_tv_lua_function_pair(L, targetIndex, functionIndex);
}

}  // namespace tavrin

int tolua_tv_lua_function(lua_State* L, int index) {
    if (!lua_isfunction(L, index)) return 0;
    return tavrin::callRegistry(L, "registerTvLuaFunction", index, "tolua_tv_lua_function");
}

int tolua_is_tv_lua_function(lua_State* L, int index, tolua_Error* err) {
    if (lua_isfunction(L, index)) return 1;
    if (err) {
        err->index = index;
        err->array = 0;
        err->type = "[not function]";
    }
    return 0;
}

int tolua_tv_lua_function_target(lua_State* L, int index) {
    if (lua_isnumber(L, index)) return tavrin::kTvLuaNoTarget;
    return tavrin::callRegistry(L, "registerTvLuaFunctionTarget", index, "tolua_tv_lua_function_target");
}

int tolua_is_tv_lua_function_target(lua_State*, int, tolua_Error*) { return 1; }

int tolua_tv_lua_event(lua_State* L, int index) {
    return tavrin::callRegistry(L, "registerTvLuaEvent", index, "tolua_tv_lua_event");
}

int tolua_is_tv_lua_event(lua_State*, int, tolua_Error*) { return 1; }
