// The look operations and timed actions as scripts reach them in a fully
// set-up script state.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/script/ScriptEngine.h"
#include "app/scriptstate/ScriptStateSetUp.h"
#include "testsupport/ScriptText.h"

namespace {

class LookScripts : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ScriptEngine::setCurrent(&scripts);
        corvel::setUpScriptState(scripts, {});
        // Script pairs are minted by the game's bridge file.
        ASSERT_EQ(eval("package.path = '" + std::string(CORVEL_SOURCE_DIR) +
                       "/examples/bootstrap-lib/script/?.lua;' .. package.path "
                       "require 'bootstrap.TvBridge' return 'ok'"),
                  "ok");
    }
    void TearDown() override {
        engine::AutoreleasePool::current().clear();
        engine::ScriptEngine::setCurrent(nullptr);
    }
    // Runs `code` and gives the first value it returns as text.
    std::string eval(const std::string& code) { return corvel_test::evalChunk(scripts.getLuaState(), code); }
    engine::ScriptEngine scripts;
};

TEST_F(LookScripts, NodesAndSpritesCarryTheLookOperations) {
    EXPECT_EQ(eval(R"(
        local parent = Node:create()
        local child = Sprite:create()
        parent:addChild(child)
        parent:setPosition(3, 4)             -- the engine's own methods are still there
        parent:setAlpha(0.5)
        parent:setIsGrey(true)
        parent:setColorOffset(ccc3(10, 0, 0))
        child:setColorOffset(ccc3(250, 0, 0))
        parent:setBlendMode(tv_blendmode_add)
        parent:setIgnoreAlpha(true)
        child:setTransparency(0, 0)
        child:setBlur(true)
        return table.concat({parent:getOpacity(), math.abs(parent:getAlpha() - 127 / 255) < 1e-6 and 'alpha' or 'no',
            child:getDisplayedSaturation(), child:getDisplayedColorOffset().r, child:getBlendMode(),
            parent:getPositionX()}, ' ')
    )"),
              "127 alpha 0 255 1 3");
}

TEST_F(LookScripts, TimedActionsRunOnNodes) {
    EXPECT_EQ(eval(R"(
        local node = Node:create()
        local actions = { TvAlphaTo:create(1, 0.5), TvColorTo:create(1, ccc3(0, 0, 0)),
            TvSaturationTo:create(1, 0), TvLuaIntervalAction:actionWithDuration(1, 1000, function() end) }
        local names = {}
        for _, a in ipairs(actions) do
            node:runAction(a)
            names[#names + 1] = tolua.type(a)
        end
        return table.concat(names, ' ') .. ' ' .. node:getNumberOfRunningActions()
    )"),
              "TvAlphaTo TvColorTo TvSaturationTo TvLuaIntervalAction 4");
}

}  // namespace
