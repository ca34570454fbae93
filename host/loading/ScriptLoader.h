#pragma once
// Script loading: the module searcher placed at entry 2 of package.loaders,
// and the script globals requireFile and decryptFile.

struct lua_State;

// Module searcher: maps the module name through the settings store, reads
// and decodes the file and leaves the compiled chunk on the stack.
int loader_Tavrin(lua_State* L);

// requireFile(name, type): loads and runs a script file at once.
int lua_requireFile(lua_State* L);

// decryptFile(path) -> the decoded text of the file (no name mapping).
int lua_decryptFile(lua_State* L);

namespace corvel {

// Inserts loader_Tavrin as entry 2 of package.loaders (after the preload
// searcher); the standard searchers move up by one.
void installTavrinLoader(lua_State* L);

// Registers the globals requireFile and decryptFile.
void registerScriptLoadingFunctions(lua_State* L);

}  // namespace corvel
