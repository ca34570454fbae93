#pragma once
// Prepares a new script engine's Lua state for the game, in this order:
//   1. standard libraries (opened by the engine), the call bridge and the
//      script error reporter attached;
//   2. bindings: the engine's classes, the framework's classes, the global
//      functions and the framework constants;
//   3. the DOWNLOAD_* constants and the module `app`;
//   4. the object-reference tables (made by the engine with the state);
//   5. cjson and sqlite3 (also as globals);
//   6. the replaced print;
//   7. loader_Tavrin at entry 2 of package.loaders;
//   8. the WebSocket bindings (not part of this build yet: nothing).

#include <functional>

namespace engine {
class ScriptEngine;
}

namespace corvel {

enum class ScriptStateStep {
    kLibraries = 1,
    kBindings,
    kAppModule,
    kObjectReferences,
    kModules,
    kPrint,
    kLoader,
    kWebSocket,
};

// Called after each step (tests look at the state between steps).
using ScriptStateStepObserver = std::function<void(ScriptStateStep step)>;

void setUpScriptState(engine::ScriptEngine& engine, const ScriptStateStepObserver& afterStep = nullptr);

}  // namespace corvel
