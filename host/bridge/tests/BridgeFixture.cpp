/*
 * Gives each test its own script engine, with the bridge attached, the bindings registered and
 * script errors collected in reports. The Lua bridge module is loaded last, once all of that is in
 * place. The helpers build on each other: registerFunction uses number, which parses the text from
 * eval.
 */
#include "BridgeFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/GeometryBindings.h"
#include "host/bridge/BridgeBindings.h"
#include "testsupport/ScriptText.h"

namespace bridgetest {

std::string referenceScriptRoot() { return std::string(CORVEL_SOURCE_DIR) + "/examples/bootstrap-lib/script"; }

void BridgeTest::SetUp() {
    engine = std::make_unique<engine::ScriptEngine>();
    engine::ScriptEngine::setCurrent(engine.get());
    bridge = tavrin::TvLuaEngine::attach(*engine);
    engine->setErrorReporter([this](const std::string& operation, int callSite, const std::string& message) {
        reports.push_back({operation, callSite, message});
    });
    engine::script::registerGeometryBindings(L());
    tavrin::registerBridgeBindings(L());
    {
        engine::script::Registration registration(L());
        engine::script::ClassBinder<FakeObject> binder(registration);
        binder.method("tag", &FakeObject::tag);
    }
    // Loaded the way a game loads it; the module table is kept as a global
    // for the tests' reference counts.
    const std::string load = "package.path = '" + referenceScriptRoot() +
                             "/?.lua;' .. package.path\n"
                             "TvBridge = require 'bootstrap.TvBridge'";
    run(load);
}

void BridgeTest::TearDown() {
    // Autoreleased objects go while the engine is still current and alive, as their destructors
    // may need it.
    drainPool();
    engine::ScriptEngine::setCurrent(nullptr);
    engine.reset();
}

void BridgeTest::drainPool() { engine::AutoreleasePool::current().clear(); }

// A failed ASSERT returns only from this function, so the calling test carries on.
void BridgeTest::run(const std::string& code) { ASSERT_EQ(corvel_test::runScript(L(), code), ""); }

std::string BridgeTest::eval(const std::string& expression) {
    const std::string text = corvel_test::evalExpression(L(), expression);
    EXPECT_NE(text.rfind("error: ", 0), 0u) << text;
    return text;
}

// std::stod throws when the text does not start with a number, for example on nil.
double BridgeTest::number(const std::string& expression) { return std::stod(eval(expression)); }

int BridgeTest::registerFunction(const std::string& expression) {
    return static_cast<int>(number("registerTvLuaFunction(" + expression + ")"));
}

void BridgeTest::countReleaseCalls() {
    // The locals keep the original functions, so the wrappers count a release and still perform
    // it. Only callers that look up the globals at call time are counted; a reference saved before
    // this runs goes past the counters.
    run(R"(
        releaseCalls = { functions = 0, targets = 0 }
        local releaseFunction, releaseTarget = unRegisterTvLuaFunction, unRegisterTvLuaFunctionTarget
        function unRegisterTvLuaFunction(id)
            releaseCalls.functions = releaseCalls.functions + 1
            return releaseFunction(id)
        end
        function unRegisterTvLuaFunctionTarget(id)
            releaseCalls.targets = releaseCalls.targets + 1
            return releaseTarget(id)
        end)");
}

}  // namespace bridgetest
