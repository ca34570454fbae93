/*
 * Turns a fresh engine into a state the game's scripts can run in, by running eight ordered steps
 * and reporting each one to an optional observer. Class bindings and constants go in first, then
 * the `app` module, the script modules, the replaced print and the extra loader. Every step works
 * on the engine's one Lua state, so a later step can rely on or overwrite what an earlier one left
 * there.
 */
#include "app/scriptstate/ScriptStateSetUp.h"

#include <lua.hpp>

#include "engine/base/Log.h"
#include "engine/script/ScriptEngine.h"
#include "host/bridge/BridgeBindings.h"
#include "host/bridge/TvLuaEngine.h"
#include "host/constants/InitStaticIntBindings.h"
#include "app/errors/LuaErrorReporter.h"
#include "app/frameworkbindings/FrameworkClassBindings.h"
#include "app/scriptstate/AppModule.h"
#include "app/scriptstate/FrameworkConstants.h"
#include "app/scriptstate/GlobalFunctions.h"
#include "app/scriptstate/ScriptPrint.h"
#include "engine/script/bindings/EngineBindings.h"
#include "engine/script/modules/ScriptModules.h"
#include "controls/ControlsBindings.h"
#include "events/EventBindings.h"
#include "events/look/NodeLookBindings.h"
#include "host/actions/TimedActionBindings.h"
#include "host/loading/ScriptLoader.h"
#include "movieclip/MovieClipBindings.h"
#include "movieclip/effects/EffectsBindings.h"
#include "movieclip/playback/PlaybackBindings.h"
#include "net/http/CommunicationManagerBindings.h"
#include "net/logger/ClientLoggerBindings.h"
#include "widgets/ListWidgetBindings.h"
#include "widgets/table/TvTableViewCell.h"
#include "widgets/layout/LayoutBindings.h"
#include "widgets/nav/NavBindings.h"
#include "widgets/scroller/ScrollerBindings.h"
#include "widgets/viewport/ViewPortBindings.h"

namespace corvel {

namespace {

// The order matters where one set extends another's classes, so a new call belongs after the set
// that it builds on.
void registerBindings(lua_State* L) {
    engine::script::registerEngineBindings(L);
    // Adds to the engine's Node and Sprite: after them.
    tavrin::registerNodeLookBindings(L);
    tavrin::registerBridgeBindings(L);
    // Derive from the engine's interval action: after it.
    tavrin::registerTimedActionBindings(L);
    tavrin::registerEventBindings(L);
    tavrin::registerPlaybackBindings(L);
    tavrin::registerEffectsBindings(L);
    tavrin::registerControlsBindings(L);
    tavrin::registerInitStaticIntBindings(L);
    tavrin::registerMovieClipBindings(L);
    registerFrameworkClassBindings(L);
    tavrin::registerLayoutBindings(L);
    tavrin::registerScrollerBindings(L);
    tavrin::registerViewPortBindings(L);
    tavrin::registerNavBindings(L);
    tavrin::registerListWidgetBindings(L);
    tavrin::installTableViewCellMaker();  // the factory's getTableViewCellByName
    registerCommunicationManagerBindings(L);
    registerClientLoggerBindings(L);
    registerGlobalFunctions(L);
    registerFrameworkConstants(L);
}

// require(name), kept as the global `name` too.
void openModule(engine::ScriptEngine& engine, const char* name) {
    lua_State* L = engine.getLuaState();
    const int top = lua_gettop(L);
    lua_getglobal(L, "require");
    lua_pushstring(L, name);
    // On success the single result is on top and lua_setglobal pops it. After a failure the global
    // is not set, and set-up carries on with the next module.
    if (engine.callFunction(1, 1, "setUpScriptState", 5) == 0) lua_setglobal(L, name);
    // Restores the saved height whichever way the call went, so neither path leaves values on the
    // stack.
    lua_settop(L, top);
}

void openModules(engine::ScriptEngine& engine) {
    engine::script::openScriptModules(engine.getLuaState());
    openModule(engine, "cjson");
    openModule(engine, "sqlite3");
}

}  // namespace

void setUpScriptState(engine::ScriptEngine& engine, const ScriptStateStepObserver& afterStep) {
    lua_State* L = engine.getLuaState();
    // An empty observer is allowed and is the default. Steps 4 and 8 do no work here but still
    // report, so an observer gets eight calls numbered 1 to 8.
    auto done = [&](ScriptStateStep step) {
        if (afterStep) afterStep(step);
    };

    // 1. The engine opened the standard libraries with the state; errors
    //    from here on reach the reporter.
    tavrin::TvLuaEngine::attach(engine);
    installLuaErrorReporter(engine);
    done(ScriptStateStep::kLibraries);

    registerBindings(L);
    done(ScriptStateStep::kBindings);

    register_all_app(L);
    done(ScriptStateStep::kAppModule);

    // 4. The handler registry and the object table are made with the state.
    done(ScriptStateStep::kObjectReferences);

    // Runs before the extra loader is installed, so cjson and sqlite3 are resolved without it.
    openModules(engine);
    done(ScriptStateStep::kModules);

    // Overwrites the global only: a script that saved the earlier print in a variable keeps the
    // standard one.
    lua_register(L, "print", &lua_print);
    done(ScriptStateStep::kPrint);

    installTavrinLoader(L);
    done(ScriptStateStep::kLoader);

    // 8. WebSocket bindings come with the socket.io client.
    done(ScriptStateStep::kWebSocket);
}

}  // namespace corvel
