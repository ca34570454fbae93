// Buttons, number and rich text, text input and transitions as scripts
// reach them in a fully set-up script state.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "app/errors/LuaErrorReporter.h"
#include "app/tests/ScriptStateFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/renderer/tests/GLTestSupport.h"

namespace {

// Runs Lua chunks that use the number, rich text, transition and button classes, and compares the
// text each chunk returns with the expected values. ControlsScripts starts the director on a null
// 480x320 view before the script state is set up, and counts error reports; ButtonScripts adds a
// running scene holding a touch router and one button. Lua globals such as `calls`, `seen` and
// `button` carry state from one chunk to the next, while C++ code between the chunks sends touches
// and steps frames. Time moves by the steps the tests make, so callbacks can be tied to exact
// frame numbers.
class ControlsScripts : public apptest::ScriptStateFixture {
protected:
    // The GL context comes first, then the singleton director is ended and given a new view, so
    // nothing set on it earlier carries over. The script state is set up last, on top of a working
    // director.
    void SetUp() override {
        engine::testing_gl::glContext();
        engine::Director* d = engine::Director::getInstance();
        d->end();
        d->setOpenGLView(engine::NullGLView::create(480, 320));
        // Script errors are counted here, never posted.
        corvel::setErrorReportPoster([this](const std::string&, const ErrorReportFields&) { ++reports; });
        ScriptStateFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so this one must stop
        // by itself before it uses the script state.
        if (HasFatalFailure()) return;
        // Kept as a Lua global because every chunk that builds a number node reads the font path
        // from it.
        run("kFont = '" + std::string(CORVEL_BINARY_DIR) + "/test-fixtures/controls/asset/fnt/VuzeVid64.fnt'");
    }
    // The poster captures `this`, so it has to be cleared before the fixture is destroyed. It is
    // cleared last, so an error raised while the script state shuts down still reaches the
    // counter.
    void TearDown() override {
        engine::Director::getInstance()->end();
        ScriptStateFixture::TearDown();
        corvel::setErrorReportPoster(nullptr);
    }
    // Raised by the poster lambda, once for each report that would otherwise be sent.
    int reports = 0;
};

TEST_F(ControlsScripts, NumberNodesFormatThroughAScriptConverter) {
    // The converter is called with its owner as self, so 99 becomes "99" plus the owner's " pts".
    // The value 3000000000 is above the signed 32-bit limit of 2147483647 and must come out whole.
    // getFinalNum gives the target 7.25 at once, although no frame has been stepped to roll
    // towards it. UseVerticalAlign is set through TvBaseNumberTextNode and read through
    // TvNumberTextNode, so both names must reach one value.
    EXPECT_EQ(evalChunk(R"(
        local n = TvNumberTextNode:node(1234, kFont, 20)
        local owner = { unit = ' pts' }
        function owner:text(x) return string.format('%d', x) .. self.unit end
        n:registerNumToStrFunc(owner, owner.text)
        n:setTheNum(99)
        local converted = n:getString()
        -- A converter that raises leaves the built-in text.
        n:registerNumToStrFunc(0, function(x) error('no text for ' .. x) end)
        n:setTheNum(5.5, 1)
        local fallback = n:getString()
        n:unregisterNumToStrFunc()
        n:setTheInt(3000000000)
        local whole = n:getString()
        n:setTheNum(7.25, true)            -- the rolling form
        local final = n:getFinalNum()
        local boxed = TvBaseNumberTextNode:node(2, CCSizeMake(100, 40), TvAlignCenter, kFont, 30, 20)
        TvBaseNumberTextNode.UseVerticalAlign = false
        return table.concat({converted, fallback, whole, final, boxed:getScale(),
                             boxed:getDimensions().width, tostring(TvNumberTextNode.UseVerticalAlign)}, '|')
    )"),
              "99 pts|5.5|3000000000|7.25|1|100|false");
    // One report also shows that the raising converter ran once: after unregisterNumToStrFunc, the
    // later number changes no longer call it.
    EXPECT_EQ(reports, 1);  // the converter's error
    EXPECT_EQ(errors.size(), 1u);
    // This error was provoked on purpose and has been checked, so it is removed before TearDown
    // runs.
    errors.clear();
}

TEST_F(ControlsScripts, RichTextTakesAttributesAsATable) {
    // Colour parts are brought into 0 to 255 and lose their fraction: 300 gives 255, -4 gives 0
    // and 128.7 gives 128. The number text '12.5' is shown with two decimals, as "12.50". The
    // children come in the order in which the pieces were added, so children[1] is the text,
    // children[2] the number and children[3] the special text, kept in one piece. With no
    // animation the subtitle has its child straight after parseAndDisplay, without a frame being
    // stepped.
    EXPECT_EQ(evalChunk(R"(
        local rich = TvRichTextNode:create(CCSizeMake(0, 0), 1)
        rich:setRichTextAttributes({ FontSize = 22, FontName = 'DejaVu Sans', Color = {300, -4, 128.7} })
        rich:addAttributedText('Gold ')
        rich:addNumTextNodeInfo('12.5', 20, ccc3(255, 255, 255), kFont)
        rich:addNodeInfo(RichNodeTextInfo:create('unbroken', kTvRichTextSpecial, 'DejaVu Sans', 14, ccc3(1, 2, 3)))
        rich:parseAndDisplay()
        local children = rich:getChildren()
        local gold, number = children[1], children[2]
        local c = gold:getFontFillColor()
        local sub = TvSubtitleNode:create(CCSizeMake(100, 0))
        sub:setAnimationType(kSubtitleAnimationNone or 0)
        sub:addTextNodeInfo('all at once', 14, ccc3(0, 0, 0))
        sub:parseAndDisplay()
        return table.concat({#children, gold:getString(), c.r, c.g, c.b, number:getString(),
                             children[3]:getString(), sub:getChildrenCount(),
                             TvTextNode:node('x', CCSizeMake(50, 20), TvAlignCenter, 'DejaVu Sans', 12):getTvAlignment()}, '|')
    )"),
              "3|Gold |255|0|128|12.50|unbroken|1|33");
}

TEST_F(ControlsScripts, ScriptHelpersAndCallbacksOfATransition) {
    // `calls`, `stage` and `second` are globals because later chunks use them again. The stage is
    // retained so that it outlives this chunk without a parent; the matching release comes further
    // down. The first child has nothing to replace and triggers no callback. The second starts the
    // out-transition inside addChild, so "out starts" is already noted when the chunk returns.
    ASSERT_EQ(evalChunk(R"(
        calls = {}
        local function note(text) return function() calls[#calls + 1] = text end end
        stage = TvTransitionNode:create(CCRectMake(0, 0, 480, 320))
        stage:retain()
        local helper = TvTransitionLuaHelper:create(0.1, 0.2)
        helper:setTransInLuaCall(0, note('in starts'))
        helper:setTransOutLuaCall(note('out starts'), 0)   -- the other order is taken too
        helper:setLuaAfterOutCallback(0, note('helper out done'))
        stage:setDefaultHelper(helper, helper)
        stage:setLuaAfterInCallback(0, note('in done'))
        stage:setLuaAfterOutCallback(0, note('out done'))
        stage:addChild(TvBaseNode:create(), false)         -- at once, no script call
        second = TvBaseNode:create()
        stage:addChild(second, 3, false)
        return table.concat(calls, ',')
    )"),
              "out starts");  // the script helper waits for the out-transition

    // 20 frames of 1/60 s make about 0.33 s, more than the helper's 0.1 and 0.2 added together, so
    // both halves of the swap can finish.
    for (int i = 0; i < 20; ++i) engine::Director::getInstance()->stepFrame(1.0f / 60);
    // The in-transition starts before the out callbacks are reported. The stage's own out callback
    // comes before the helper's, and the in callback closes the swap. The z-order of 3 given to
    // addChild must survive the transition.
    EXPECT_EQ(
        evalChunk("return table.concat(calls, ',') .. '|' .. tostring(stage:getCurrentChild() == second) .. '|' .. "
                  "second:getZOrder()"),
        "out starts,in starts,out done,helper out done,in done|true|3");
    // A container destroyed mid-swap finishes it without calling scripts.
    EXPECT_EQ(evalChunk(R"(
        calls = {}
        stage:addChild(TvBaseNode:create(), false)
        stage:release()
        stage = nil
        return #calls
    )"),
              "1");
    // Drops whatever the pool still holds from the abandoned swap, then runs as many frames as the
    // finished swap was given. A callback left pending would have time to add to `calls`, which
    // must still hold just the "out starts" noted by addChild.
    engine::AutoreleasePool::current().clear();
    for (int i = 0; i < 20; ++i) engine::Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(evalChunk("return table.concat(calls, ',')"), "out starts");
}

}  // namespace

// Buttons pressed through the engine's touch dispatcher, with script
// helpers and hold calls counted per frame (60 frames a second).
#include "controls/ControlsElementMakers.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/touch/TvTouchDelegate.h"
#include "movieclip/tests/PlaybackFixture.h"

namespace {

// Gives each test a fresh button, reachable from Lua as the global `button`, at (100, 100) in the
// running scene. The tests press it at (105, 105) and use (300, 300) as a point outside it.
class ButtonScripts : public ControlsScripts {
protected:
    void SetUp() override {
        ControlsScripts::SetUp();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // A frame of zero length lets the director take up the scene without time passing. The
        // chunk below asks getRunningScene for it and needs it in place by then.
        engine::Director::getInstance()->stepFrame(0);
        // This shared node routes the touches and stays in the scene for the whole test, so it
        // still counts as a child after a button has been removed.
        scene->addChild(tavrin::TvTouchDelegate::instance(), 1000);
        playbacktest::installPlainHooks();
        tavrin::TvMovieClip::initMovieClipUpdateFrame();
        tavrin::installControlsElementMakers();
        playbacktest::SymbolBuilder b(2);
        b.layer().key(0).with(playbacktest::bitmap("plain", 10, 5));
        symbol = playbacktest::uniqueName("button");
        b.add(symbol);
        // ASSERT rather than EXPECT, because without the global `button` every later chunk would
        // fail with an unrelated error.
        ASSERT_EQ(evalChunk("button = TvBaseButton:create('" + symbol +
                            "') button:setPosition(100, 100) "
                            "Director:getInstance():getRunningScene():addChild(button) return 'ok'"),
                  "ok");
    }
    // Touches are cancelled while the scene, the button and the script state still exist, since
    // ending a press can call back into Lua. The element makers are cleared next, and the base
    // then ends the director and the state.
    void TearDown() override {
        engine::TouchDispatcher::getInstance()->cancelAllTouches();
        tavrin::TvElementRegistry::clear();
        ControlsScripts::TearDown();
    }
    // Tests give y measured from the bottom, while the dispatcher is fed y from the top of the
    // 320-high view, so 105 is sent as 215. The touch id is 1 in every call, which makes down,
    // move and up belong to one finger. Any word other than "down" or "move" ends the touch.
    static void touch(const char* what, float x, float y) {
        engine::TouchDispatcher* t = engine::TouchDispatcher::getInstance();
        std::vector<engine::TouchInput> one = {{1, x, 320 - y}};
        if (std::string(what) == "down") t->handleTouchesBegin(one);
        else if (std::string(what) == "move") t->handleTouchesMove(one);
        else t->handleTouchesEnd(one);
    }
    // Hold calls in each of `n` frames, as "frame:calls" for the frames
    // that had any.
    std::string holdCallsOver(int n) {
        // Frames are numbered from 0 at each call, not from the start of the test. A result such
        // as "15:1 21:1" means one call in frame 15 and one in frame 21, and an empty string means
        // no calls at all.
        std::string out;
        for (int f = 0; f < n; ++f) {
            // Reset before every step, so the figure read afterwards belongs to that frame alone.
            // The callbacks under test must therefore count in the global `holds`.
            evalChunk("holds = 0 return 0");
            engine::Director::getInstance()->stepFrame(1.0f / 60);
            const std::string calls = evalChunk("return holds");
            if (calls != "0") out += (out.empty() ? "" : " ") + std::to_string(f) + ":" + calls;
        }
        return out;
    }
    engine::Scene* scene = nullptr;
    std::string symbol;
};

TEST_F(ButtonScripts, HoldCallsComeOnlyWhilePressedAtMostOneAFrame) {
    // The function comes before its owner here, followed by the first delay of 0.25 s and the
    // repeat delay of 0.1 s.
    ASSERT_EQ(evalChunk("holds = 0 local owner = {} function owner:held() holds = holds + 1 end "
                        "button:setHoldTouchLuaCallBack(owner.held, owner, 0.25, 0.1) return 'ok'"),
              "ok");
    EXPECT_EQ(holdCallsOver(30), "");  // no finger
    touch("down", 105, 105);
    // 0.25 s after the frame the press is seen, then every 0.1 s.
    const std::string held = holdCallsOver(40);
    // The press is seen in frame 0, and 0.25 s is 15 frames at 60 a second, so the first call
    // falls in frame 15. Repeats follow every 6 frames, in 21 and 27. The leading space in the
    // searches below makes them match a whole frame number.
    EXPECT_EQ(held.substr(0, 4), "15:1") << held;
    EXPECT_NE(held.find(" 21:1"), std::string::npos) << held;
    EXPECT_NE(held.find(" 27:1"), std::string::npos) << held;
    // Rolling off stops the calls; back on, the first delay starts again.
    touch("move", 300, 300);
    EXPECT_EQ(holdCallsOver(20), "");
    touch("move", 105, 105);
    // Frame 15 is the last of these 16, so a delay that restarted on re-entry gives exactly one
    // call. A delay that had kept running while the finger was away would have called sooner.
    EXPECT_EQ(holdCallsOver(16).substr(0, 4), "15:1");
    touch("up", 105, 105);
    EXPECT_EQ(holdCallsOver(20), "");

    // No delays: every frame while held, and only then; a second setting
    // keeps one timer; the other argument order is taken too.
    ASSERT_EQ(evalChunk("button:setHoldTouchLuaCallBack(function() holds = holds + 1 end, 0, 0, 0) "
                        "button:setHoldTouchLuaCallBack(0, function() holds = holds + 1 end, 0, 0) return 'ok'"),
              "ok");
    EXPECT_EQ(holdCallsOver(5), "");
    touch("down", 105, 105);
    // With both delays at 0 the first call already comes in frame 0. If both settings above had
    // kept a timer, each frame would read 2 instead of 1.
    EXPECT_EQ(holdCallsOver(3), "0:1 1:1 2:1");
    touch("up", 105, 105);
    // The button is pressed again after the cancel, to show that a new press does not bring the
    // old callback back.
    ASSERT_EQ(evalChunk("button:cancelHoldTouchLuaCallBack() return 'ok'"), "ok");
    touch("down", 105, 105);
    EXPECT_EQ(holdCallsOver(3), "");
    touch("up", 105, 105);
}

TEST_F(ButtonScripts, AScriptHelperGetsEveryStatus) {
    // Selecting gives status 3, disabling 4 and enabling again 1, even though nothing has cleared
    // the selection in between. `seen` is a global, so the real touches below add to the same
    // list.
    EXPECT_EQ(evalChunk(R"(
        seen = {}
        local helper = TvButtonLuaHelper:create()
        local owner = {}
        function owner:status(s) seen[#seen + 1] = s end
        helper:setButtonStatusCall(owner.status, owner)
        button:setButtonHelper(helper)
        button:setIsSelected(true)
        button:setIsButtonDisable(true)
        button:setIsButtonDisable(false)
        button.buttonIntName = 7
        button.buttonStrName = 'ok'
        return table.concat(seen, ',') .. '|' .. button.buttonIntName .. button.buttonStrName .. '|' ..
               tostring(TvBaseButton.defaultAutoColorMaskEnable)
    )"),
              "3,4,1|7ok|true");
    touch("down", 105, 105);
    touch("up", 105, 105);
    // The press adds 2 and the release adds 1. In the chunk that follows, the status set after the
    // helper was cleared adds nothing, so 'swapped2' stays the last entry.
    EXPECT_EQ(evalChunk("return table.concat(seen, ',')"), "3,4,1,2,1");
    // A helper given in the other order, and nil clearing it.
    EXPECT_EQ(evalChunk(R"(
        local helper = TvButtonLuaHelper:create()
        helper:setButtonStatusCall(0, function(s) seen[#seen + 1] = 'swapped' .. s end)
        button:setButtonHelper(helper)
        button:setButtonStatus(2)
        button:setButtonHelper(nil)
        button:setButtonStatus(1)
        button:setIsAutoColorMaskEnable(false)
        return seen[#seen] .. ' ' .. tostring(button:getButtonHelper())
    )"),
              "swapped2 nil");
}

TEST_F(ButtonScripts, AButtonRemovedByItsOwnStatusCallOutlivesTheCall) {
    // Status 2 is the one a press gives. The button is therefore removed while its own status
    // change is still on the call stack, and it must stay alive until that call has returned.
    ASSERT_EQ(evalChunk(R"(
        local helper = TvButtonLuaHelper:create()
        helper:setButtonStatusCall(function(s) if s == 2 then button:removeFromParent() end end, 0)
        button:setButtonHelper(helper)
        return 'ok'
    )"),
              "ok");
    touch("down", 105, 105);  // the press removes (and frees) it: no use after
    // The finger was still down when the button went away, so its release reaches a dispatcher
    // whose pressed target is gone.
    touch("up", 105, 105);
    engine::Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // the touch router only
}

}  // namespace
