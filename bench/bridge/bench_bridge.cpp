// Cost of a pair call through the bridge (executeTvLuaActionFunc ->
// commonFuncCallForTolua of the reference TvBridge.lua -> the callback)
// against a raw lua_pcall of the same script function.

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/script/ScriptEngine.h"
#include "host/bridge/TvLuaEngine.h"

namespace {

// Times one small Lua function called in two ways and prints the cost of each and their ratio.
// main loads the bridge file, registers the function to get its integer id, and wraps each way of
// calling in a lambda. This template runs such a lambda in five rounds and keeps the fastest
// average, since other load on the machine can only add time. With a side named on the command
// line, main just makes the calls, untimed.
template <class Body>
double nanosecondsPerCall(long iterations, const Body& body) {
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < iterations; ++i) body();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, std::chrono::duration<double, std::nano>(elapsed).count() / iterations);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const long iterations = argc > 1 ? std::atol(argv[1]) : 200000;
    // "bridge" or "raw" runs one side only: under valgrind --tool=callgrind
    // the difference between two iteration counts gives instructions per
    // call, which a loaded machine does not disturb.
    const std::string only = argc > 2 ? argv[2] : "";
    engine::ScriptEngine engine;
    engine::ScriptEngine::setCurrent(&engine);
    tavrin::TvLuaEngine* bridge = tavrin::TvLuaEngine::attach(engine);
    int failures = 0;
    // Every error is counted but only the first is printed, so a broken callback does not flood
    // the output once per iteration; the count decides the exit code.
    engine.setErrorReporter([&](const std::string&, int, const std::string& message) {
        if (failures++ == 0) std::fprintf(stderr, "script error: %s\n", message.c_str());
    });
    lua_State* L = engine.getLuaState();
    const std::string bridgeFile = std::string(CORVEL_SOURCE_DIR) + "/examples/bootstrap-lib/script/bootstrap/TvBridge.lua";
    if (luaL_dofile(L, bridgeFile.c_str()) != 0) {
        std::fprintf(stderr, "cannot load %s: %s\n", bridgeFile.c_str(), lua_tostring(L, -1));
        return 1;
    }
    luaL_dostring(L, "counter = 0 function onAction() counter = counter + 1 end");
    // The id stays registered for the whole run, so the timed loop pays for calls and not for
    // registering. The pop after reading it leaves the Lua stack as it was.
    lua_getglobal(L, "registerTvLuaFunction");
    lua_getglobal(L, "onAction");
    lua_call(L, 1, 1);
    const int func = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);

    const auto bridgedCall = [&] { bridge->executeTvLuaActionFunc(1000, func); };
    const auto rawCall = [&] {
        lua_getglobal(L, "onAction");
        // One result is asked for although onAction returns none: Lua fills in nil, and a failure
        // leaves one error message instead, so the single pop below balances the stack either way.
        if (lua_pcall(L, 0, 1, 0) != 0) ++failures;
        lua_pop(L, 1);
    };
    if (!only.empty()) {
        for (long i = 0; i < iterations; ++i) {
            if (only == "raw") rawCall();
            else bridgedCall();
        }
        std::printf("%s: %ld calls\n", only == "raw" ? "raw" : "bridge", iterations);
        // The engine is a local of main, so the global pointer to it is cleared before it is
        // destroyed.
        engine::ScriptEngine::setCurrent(nullptr);
        return failures ? 1 : 0;
    }
    const double bridged = nanosecondsPerCall(iterations, bridgedCall);
    const double raw = nanosecondsPerCall(iterations, rawCall);

    std::printf("iterations per round: %ld (best of 5 rounds)\n", iterations);
    std::printf("executeTvLuaActionFunc via commonFuncCallForTolua: %.1f ns/call\n", bridged);
    std::printf("raw lua_pcall of the same function:                 %.1f ns/call\n", raw);
    std::printf("ratio bridge/raw: %.2f\n", bridged / raw);
    if (failures) std::printf("failures: %d\n", failures);
    engine::ScriptEngine::setCurrent(nullptr);
    return failures ? 1 : 0;
}
