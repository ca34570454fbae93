#pragma once
// The framework's global script functions: requireFile, decryptFile (script
// loading), getCFUUID, resetCFUUID (the shell's device UUID).

struct lua_State;

namespace corvel {
void registerGlobalFunctions(lua_State* L);
}
