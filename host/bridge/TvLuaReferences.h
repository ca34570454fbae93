#pragma once
// Turning script values into the integer references native code keeps.
//
// Functions and target objects are registered with the game's script
// registry (the globals registerTvLuaFunction, registerTvLuaFunctionTarget
// and registerTvLuaEvent); native code only ever holds the numbers.
//
// A registry global that fails or returns a non-number raises a script
// error in the calling script ("error running function `f': ...",
// "function `f' must return a number"). Called while no script is running
// (from native code), the error is reported instead and 0 is returned:
// nothing is raised outside a protected call.
//
// These are meant for binding code: call them before any C++ object with a
// destructor is alive in the binding's frame, as the raise unwinds it.

#include <lua.hpp>
#include <tolua++.h>

namespace tavrin {
// Target reference meaning "no target" (the script passed a number).
constexpr int kTvLuaNoTarget = 1000;
}  // namespace tavrin

// A function at `index` -> its reference (> 0); anything else -> 0.
int tolua_tv_lua_function(lua_State* L, int index);
// Accepts only a function ("[not function]" otherwise).
int tolua_is_tv_lua_function(lua_State* L, int index, tolua_Error* err);

// A number (or numeric string) -> 1000; anything else is registered.
int tolua_tv_lua_function_target(lua_State* L, int index);
int tolua_is_tv_lua_function_target(lua_State* L, int index, tolua_Error* err);

// A script event table -> its reference.
int tolua_tv_lua_event(lua_State* L, int index);
int tolua_is_tv_lua_event(lua_State* L, int index, tolua_Error* err);

namespace tavrin {

// Both halves of a target/function pair. The target is registered only
// when the function is one: a pair without a function is never called, and
// a target registered for it would never be released.
struct TvLuaFunctionPair {
    int target = kTvLuaNoTarget;
    int handler = 0;
};
TvLuaFunctionPair tolua_tv_lua_function_pair(lua_State* L, int targetIndex, int functionIndex);
// The same for a setter that also takes the pair written the other way
// round: when only the target slot holds a function, the two are swapped.
TvLuaFunctionPair tolua_tv_lua_function_pair_any_order(lua_State* L, int targetIndex, int functionIndex);

// Whether a script function is running on `L` (a binding's caller).
bool isScriptCallActive(lua_State* L);

}  // namespace tavrin
