/*
 * Brings a fresh Lua state to the point where the application's scripts can run. setUpScriptState
 * drives the steps in a fixed order: error reporting, bindings, the app module, cjson and sqlite3,
 * print and finally the module searcher. The feature macros decide which bindings are compiled in,
 * and some parts that are left out are reported in the log instead. An observer can follow the
 * progress step by step.
 */
#include "host/scriptstate/ScriptStateSetUp.h"

#include <lua.hpp>

#include "engine/base/Log.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/bindings/GeometryBindings.h"
#include "host/bridge/BridgeBindings.h"
#include "host/bridge/TvLuaEngine.h"
#include "host/constants/InitStaticIntBindings.h"
#include "host/errors/LuaErrorReporter.h"
#include "host/frameworkbindings/FrameworkClassBindings.h"
#include "host/scriptstate/AppModule.h"
#include "host/scriptstate/FrameworkConstants.h"
#include "host/scriptstate/GlobalFunctions.h"
#include "host/scriptstate/ScriptPrint.h"
#include "host/scriptstate/ScriptStateFeatures.h"
#if CORVEL_HAVE_TAVRIN_LOADER
#include "host/loading/ScriptLoader.h"
#endif
#if CORVEL_HAVE_SCRIPT_MODULES
#include "engine/script/modules/ScriptModules.h"
#endif
#if CORVEL_HAVE_NODE_BINDINGS
#include "engine/script/bindings/EngineBindings.h"
#endif
#if CORVEL_HAVE_EVENT_BINDINGS && CORVEL_HAVE_NODE_BINDINGS
#include "events/EventBindings.h"
#endif
#if CORVEL_HAVE_NODE_LOOK_BINDINGS && CORVEL_HAVE_NODE_BINDINGS
#include "events/look/NodeLookBindings.h"
#endif
#if CORVEL_HAVE_TIMED_ACTION_BINDINGS && CORVEL_HAVE_NODE_BINDINGS
#include "host/actions/TimedActionBindings.h"
#endif
#if CORVEL_HAVE_HTTP_BINDINGS
#include "net/http/CommunicationManagerBindings.h"
#endif
#if CORVEL_HAVE_CLIENT_LOGGER_BINDINGS
#include "net/logger/ClientLoggerBindings.h"
#endif

namespace corvel {

namespace {

// The order matters where one set of bindings extends classes of another, so keep the engine's
// bindings first.
void registerBindings(lua_State* L) {
#if CORVEL_HAVE_NODE_BINDINGS
    engine::script::registerEngineBindings(L);
#else
    // Without the node bindings the geometry types are still registered, directly.
    engine::script::registerGeometryBindings(L);
#endif
#if CORVEL_HAVE_NODE_LOOK_BINDINGS && CORVEL_HAVE_NODE_BINDINGS
    // Adds to the engine's Node and Sprite: after them.
    tavrin::registerNodeLookBindings(L);
#endif
    tavrin::registerBridgeBindings(L);
#if CORVEL_HAVE_TIMED_ACTION_BINDINGS && CORVEL_HAVE_NODE_BINDINGS
    // Derive from the engine's interval action: after it.
    tavrin::registerTimedActionBindings(L);
#endif
#if CORVEL_HAVE_EVENT_BINDINGS && CORVEL_HAVE_NODE_BINDINGS
    tavrin::registerEventBindings(L);
#endif
    tavrin::registerInitStaticIntBindings(L);
    registerFrameworkClassBindings(L);
#if CORVEL_HAVE_HTTP_BINDINGS
    registerCommunicationManagerBindings(L);
#endif
#if CORVEL_HAVE_CLIENT_LOGGER_BINDINGS
    registerClientLoggerBindings(L);
#endif
    registerGlobalFunctions(L);
    registerFrameworkConstants(L);
}

// require(name), kept as the global `name` too.
void openModule(engine::ScriptEngine& engine, const char* name) {
    lua_State* L = engine.getLuaState();
    // The height is remembered because a failed call may leave values behind, and the stack must
    // end as it began.
    const int top = lua_gettop(L);
    lua_getglobal(L, "require");
    lua_pushstring(L, name);
    // One argument, one result. Zero means success, and lua_setglobal then pops the module. After
    // a failure the global is not set and setup carries on.
    if (engine.callFunction(1, 1, "setUpScriptState", 5) == 0) lua_setglobal(L, name);
    lua_settop(L, top);
}

void openModules(engine::ScriptEngine& engine) {
#if CORVEL_HAVE_SCRIPT_MODULES
    engine::script::openScriptModules(engine.getLuaState());
    // Runs before installLoader, so these two require calls do not pass through loader_Tavrin.
    openModule(engine, "cjson");
    openModule(engine, "sqlite3");
#else
    (void)&openModule;
    engine::log("script state: cjson and sqlite3 are not linked in this build");
#endif
}

void installLoader(lua_State* L) {
#if CORVEL_HAVE_TAVRIN_LOADER
    installTavrinLoader(L);
#else
    engine::log("script state: loader_Tavrin is not linked in this build");
#endif
}

}  // namespace

// Call it once on a new state, before any application script runs. The observer is told of eight
// steps, in order, each after its work is done, and it may be empty.
void setUpScriptState(engine::ScriptEngine& engine, const ScriptStateStepObserver& afterStep) {
    lua_State* L = engine.getLuaState();
    auto done = [&](ScriptStateStep step) {
        if (afterStep) afterStep(step);
    };

    // 1. The engine opened the standard libraries with the state; errors
    //    from here on reach the reporter.
    tavrin::TvLuaEngine::attach(engine);
    // Comes before the bindings so that an error raised while registering them, or while opening
    // the modules, already finds the reporter in place.
    installLuaErrorReporter(engine);
    done(ScriptStateStep::kLibraries);

    registerBindings(L);
    done(ScriptStateStep::kBindings);

    register_all_app(L);
    done(ScriptStateStep::kAppModule);

    // 4. The handler registry and the object table are made with the state.
    done(ScriptStateStep::kObjectReferences);

    openModules(engine);
    done(ScriptStateStep::kModules);

    // Replaces the standard library's print. Since the global is simply overwritten, this has to
    // follow the opening of the standard libraries.
    lua_register(L, "print", &lua_print);
    done(ScriptStateStep::kPrint);

    // From here on, require asks loader_Tavrin right after the preload searcher, provided the
    // loader is linked.
    installLoader(L);
    done(ScriptStateStep::kLoader);

    // 8. WebSocket bindings come with the socket.io client.
    done(ScriptStateStep::kWebSocket);
}

}  // namespace corvel
