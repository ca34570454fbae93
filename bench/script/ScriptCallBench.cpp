// Calls one empty script function many times, through
// ScriptEngine::executeFunctionByHandler and through a raw lua_pcall of
// the same function, and prints the cost of each and their ratio.

#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/script/ScriptEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

double nanosecondsPerCall(Clock::time_point start, Clock::time_point end, long calls) {
    return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(calls);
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

    double bestHandler = 1e30, bestRaw = 1e30, bestHandlerArg = 1e30, bestRawArg = 1e30;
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
        bestHandler = std::min(bestHandler, nanosecondsPerCall(t0, t1, calls));
        bestRaw = std::min(bestRaw, nanosecondsPerCall(t1, t2, calls));
        bestHandlerArg = std::min(bestHandlerArg, nanosecondsPerCall(t2, t3, calls));
        bestRawArg = std::min(bestRawArg, nanosecondsPerCall(t3, t4, calls));
    }

    std::printf("calls per round: %ld, rounds: %d (best round shown)\n", calls, rounds);
    std::printf("executeFunctionByHandler, no arguments: %8.1f ns/call\n", bestHandler);
    std::printf("raw lua_pcall,            no arguments: %8.1f ns/call\n", bestRaw);
    std::printf("ratio handler/raw:                      %8.2f\n", bestHandler / bestRaw);
    std::printf("executeFunctionByHandler, one number:   %8.1f ns/call\n", bestHandlerArg);
    std::printf("raw lua_pcall,            one number:   %8.1f ns/call\n", bestRawArg);
    std::printf("ratio handler/raw:                      %8.2f\n", bestHandlerArg / bestRawArg);
    return 0;
}
