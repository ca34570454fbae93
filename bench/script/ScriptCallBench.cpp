// Calls one empty script function many times, through
// ScriptEngine::executeFunctionByHandler and through a raw lua_pcall of
// the same function, and prints the cost of each and their ratio. Then the
// other direction: a script calling bound Node methods (argument checks,
// overload chain) against a bare C function doing the same work.

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Node.h"
#include "engine/script/Binding.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/bindings/EngineBindings.h"
#include "engine/script/bindings/EngineScriptTypes.h"

namespace {

using Clock = std::chrono::steady_clock;

double nanosecondsPerCall(Clock::time_point start, Clock::time_point end, long calls) {
    return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(calls);
}

// setPosition(node, x, y) with no checks at all: the floor for a call
// from a script into native code.
int bareSetPosition(lua_State* L) {
    auto* node = engine::script::nativePointer<engine::Node>(L, 1);
    if (node) node->setPosition(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
    return 0;
}

// Runs `loop` (a chunk looping `calls` times) and returns ns per iteration.
double timeLoop(engine::ScriptEngine& engine, const char* loop, long calls) {
    auto start = Clock::now();
    engine.executeString(loop);
    return nanosecondsPerCall(start, Clock::now(), calls);
}

}  // namespace

int main(int argc, char** argv) {
    const long calls = argc > 1 ? std::atol(argv[1]) : 2000000;
    const int rounds = 5;

    engine::ScriptEngine engine;
    lua_State* L = engine.getLuaState();
    luaL_dostring(L, "function empty() end");
    lua_getglobal(L, "empty");
    const int handler = engine.registerHandler(-1);
    lua_pop(L, 1);

    // Raw: the function is kept in the registry too, so both sides pay for
    // fetching it.
    lua_getglobal(L, "empty");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);

    luaL_dostring(L, "return debug.traceback");
    const int tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);

    double bestHandler = 1e30, bestRaw = 1e30, bestHandlerArg = 1e30, bestRawArg = 1e30, bestRawTraceback = 1e30;
    for (int round = 0; round < rounds; ++round) {
        auto t0 = Clock::now();
        for (long i = 0; i < calls; ++i) engine.executeFunctionByHandler(handler, 0);
        auto t1 = Clock::now();
        for (long i = 0; i < calls; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
        }
        auto t2 = Clock::now();
        for (long i = 0; i < calls; ++i) {
            engine.pushFloat(0.016f);
            engine.executeFunctionByHandler(handler, 1);
        }
        auto t3 = Clock::now();
        for (long i = 0; i < calls; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushnumber(L, 0.016f);
            if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
        }
        auto t4 = Clock::now();
        // What a protected call with the engine's traceback handler and one
        // result costs by itself (the part of the handler path that is not
        // the id lookup and the result conversion).
        for (long i = 0; i < calls; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, tracebackRef);
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            if (lua_pcall(L, 0, 1, -2) != 0) lua_pop(L, 1);
            lua_settop(L, 0);
        }
        auto t5 = Clock::now();
        bestHandler = std::min(bestHandler, nanosecondsPerCall(t0, t1, calls));
        bestRaw = std::min(bestRaw, nanosecondsPerCall(t1, t2, calls));
        bestHandlerArg = std::min(bestHandlerArg, nanosecondsPerCall(t2, t3, calls));
        bestRawArg = std::min(bestRawArg, nanosecondsPerCall(t3, t4, calls));
        bestRawTraceback = std::min(bestRawTraceback, nanosecondsPerCall(t4, t5, calls));
    }

    std::printf("calls per round: %ld, rounds: %d (best round shown)\n", calls, rounds);
    std::printf("executeFunctionByHandler, no arguments: %8.1f ns/call\n", bestHandler);
    std::printf("raw lua_pcall,            no arguments: %8.1f ns/call\n", bestRaw);
    std::printf("ratio handler/raw:                      %8.2f\n", bestHandler / bestRaw);
    std::printf("executeFunctionByHandler, one number:   %8.1f ns/call\n", bestHandlerArg);
    std::printf("raw lua_pcall,            one number:   %8.1f ns/call\n", bestRawArg);
    std::printf("ratio handler/raw:                      %8.2f\n", bestHandlerArg / bestRawArg);
    std::printf("raw lua_pcall + traceback handler + one result: %8.1f ns/call\n", bestRawTraceback);

    // Script -> native.
    engine::AutoreleasePool pool;
    engine::script::registerEngineBindings(L);
    lua_register(L, "bareSetPosition", &bareSetPosition);
    lua_pushinteger(L, calls);
    lua_setglobal(L, "N");
    engine.executeString("node = Node:create(); node:retain()");
    double bestEmpty = 1e30, bestBound = 1e30, bestBare = 1e30, bestGetter = 1e30, bestLocal = 1e30;
    for (int round = 0; round < rounds; ++round) {
        bestEmpty = std::min(bestEmpty, timeLoop(engine, "local n = node for i = 1, N do end", calls));
        // setPosition has two overloads (Point; x, y): the x, y one is tried first.
        bestBound = std::min(bestBound, timeLoop(engine, "local n = node for i = 1, N do n:setPosition(i, i) end", calls));
        bestBare = std::min(bestBare, timeLoop(engine, "local n, f = node, bareSetPosition for i = 1, N do f(n, i, i) end", calls));
        bestLocal = std::min(bestLocal, timeLoop(engine, "local n = node local f = n.setPosition for i = 1, N do f(n, i, i) end", calls));
        bestGetter = std::min(bestGetter, timeLoop(engine, "local n = node for i = 1, N do n:getTag() end", calls));
    }
    std::printf("script loop alone:                       %8.1f ns/iteration\n", bestEmpty);
    std::printf("bound node:setPosition(x, y):            %8.1f ns/call (loop subtracted)\n", bestBound - bestEmpty);
    std::printf("bare C function, same work:              %8.1f ns/call (loop subtracted)\n", bestBare - bestEmpty);
    std::printf("ratio bound/bare:                        %8.2f\n", (bestBound - bestEmpty) / (bestBare - bestEmpty));
    std::printf("the same, method looked up once:         %8.1f ns/call (loop subtracted)\n", bestLocal - bestEmpty);
    std::printf("bound node:getTag():                     %8.1f ns/call (loop subtracted)\n", bestGetter - bestEmpty);
    engine.executeString("node:release()");
    return 0;
}
