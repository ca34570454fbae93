/*
 * Gives a test its own script engine and collects the errors scripts report while it runs. Setup
 * makes the engine current, sets up the state and then loads the bridge file, which needs that
 * state. Teardown checks the collected errors before the engine is destroyed.
 */
#include "app/tests/ScriptStateFixture.h"

#include "app/scriptstate/ScriptStateSetUp.h"
#include "engine/base/AutoreleasePool.h"
#include "testsupport/ScriptText.h"

namespace apptest {

void ScriptStateFixture::SetUp() {
    scripts = std::make_unique<engine::ScriptEngine>();
    engine::ScriptEngine::setCurrent(scripts.get());
    corvel::setUpScriptState(*scripts);
    // An observer, so errors still reach the game's reporter as well.
    scripts->addErrorObserver(
        [this](const std::string& op, int, const std::string& message) { errors.push_back(op + ": " + message); });
    const std::string bridge = std::string(CORVEL_SOURCE_DIR) + "/examples/bootstrap-lib/script/bootstrap/TvBridge.lua";
    ASSERT_EQ(luaL_dofile(L(), bridge.c_str()), 0) << lua_tostring(L(), -1);
}

void ScriptStateFixture::TearDown() {
    // Emptied while the engine is still current, so errors reported as objects die are counted
    // below. There, errors.front() is evaluated only when the check fails, never on an empty list.
    engine::AutoreleasePool::current().clear();
    EXPECT_TRUE(errors.empty()) << errors.front();
    engine::ScriptEngine::setCurrent(nullptr);
    scripts.reset();
}

void ScriptStateFixture::run(const std::string& code) { ASSERT_EQ(corvel_test::runScript(L(), code), ""); }

std::string ScriptStateFixture::eval(const std::string& expression) {
    return corvel_test::evalExpression(L(), expression);
}

std::string ScriptStateFixture::evalChunk(const std::string& code) { return corvel_test::evalChunk(L(), code); }

}  // namespace apptest
