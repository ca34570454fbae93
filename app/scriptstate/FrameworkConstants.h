#pragma once
// The framework's global script constants (log levels, modes, network
// types, blend modes, text alignments, rich text and subtitle kinds).

struct lua_State;

namespace corvel {
void registerFrameworkConstants(lua_State* L);
}
