// The look operations and timed actions as scripts reach them in a fully
// set-up script state.

#include <gtest/gtest.h>
#include <lua.hpp>

#include "app/tests/ScriptStateFixture.h"

namespace {

// Script pairs are minted by the game's bridge file, which the fixture loads.
using LookScripts = apptest::ScriptStateFixture;

// The parent's look is read back partly through the child. Alpha 0.5 is held as an opacity of 127,
// so getAlpha gives 127 / 255 and is compared with a tolerance. The child's red offset 250 adds to
// the parent's 10, and the sum 260 stops at 255. The child's displayed saturation is 0 because its
// parent is grey.
TEST_F(LookScripts, NodesAndSpritesCarryTheLookOperations) {
    EXPECT_EQ(evalChunk(R"(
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

// tolua.type must give each action's own class name, not a shared base. No time is stepped here,
// so even the one-second actions have not finished and the node still counts 4.
TEST_F(LookScripts, TimedActionsRunOnNodes) {
    EXPECT_EQ(evalChunk(R"(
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
