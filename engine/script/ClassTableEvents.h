#pragma once
// Reads and writes on class tables (`Probe.prefix`, `Probe.prefix = x`).
//
// A class table is also the metatable of its objects, and the metatable of
// its derived classes' tables; tolua's __index / __newindex of a class serve
// both. The glue puts its own in front: objects go straight on to tolua's
// (the same C function, called directly), class tables look for class
// variables along the base classes first. A new key assigned to a class
// table is stored there (tolua's own handler recursed without end for a
// derived class).

#include <lua.hpp>

namespace engine {
namespace script {

// Installs the handlers on the metatable of the class `name` (once).
void installClassTableEvents(lua_State* L, const char* name);

}  // namespace script
}  // namespace engine
