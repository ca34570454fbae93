#pragma once
// The script state's print: formats its arguments like the standard print
// (tab-separated; tables, functions, nil, booleans, light user data, user
// data and threads as their type name) and discards the text, unless the
// switch sends it to standard output (the desktop runner's --print).

#include <string>

struct lua_State;

namespace corvel {

void setPrintToStdout(bool on);
bool isPrintToStdout();

// The text print would write for the arguments of the call (no newline).
std::string formatPrintArguments(lua_State* L);
int lua_print(lua_State* L);

}  // namespace corvel
