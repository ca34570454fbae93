#pragma once
// What a shell changes in the game's script state: os.exit, and counting
// uncaught script errors for a strict run.

#include <functional>

namespace engine {
class ScriptEngine;
}

namespace corvel {

// os.exit(code) calls `exit` (true → 0, false → 1, a number as given).
void installScriptExit(engine::ScriptEngine& engine, std::function<void(int code)> exit);

// Counts the engine's uncaught script errors from now on.
void countScriptErrors(engine::ScriptEngine& engine);
int scriptErrorCount();

}  // namespace corvel
