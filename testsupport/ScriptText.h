#pragma once
// Running script text in a Lua state from a test and reading the answer as
// text. Each call leaves the Lua stack as it found it.

#include <lua.hpp>

#include <string>

namespace corvel_test {

// The string at `index`, embedded NULs kept; any other value gives a
// placeholder rather than a null read.
std::string textAt(lua_State* L, int index);

// Runs `code`: "" on success, else the error text.
std::string runScript(lua_State* L, const std::string& code);

// The value of `expression` as tostring gives it, or "error: " and the
// error text.
std::string evalExpression(lua_State* L, const std::string& expression);

// Runs `code` and gives the first value it returns as tostring gives it
// ("nil" when it returns nothing), or "error: " and the error text.
std::string evalChunk(lua_State* L, const std::string& code);

}  // namespace corvel_test
