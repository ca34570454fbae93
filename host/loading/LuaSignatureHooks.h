#pragma once
// Connects the settings store's request signature to a Lua state: running
// the configured script text, or calling the configured global function
// with the text to sign. Errors are logged and leave "signature" as it was.

struct lua_State;

namespace corvel {

void installLuaSignatureHooks(lua_State* L);

}  // namespace corvel
