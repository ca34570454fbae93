// Buttons built from small symbols (parts are 20x10 sprites named by
// instance name), pressed with real touch sequences through the engine's
// touch dispatcher and the framework's router on a 480x320 screen. Touch
// coordinates are GL points.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ControlsElementMakers.h"
#include "controls/button/TvBaseButton.h"
#include "controls/button/TvButtonLuaHelper.h"
#include "controls/button/TvButtonMultiPartHelper.h"
#include "controls/input/TvInputTextNode.h"
#include "controls/number/TvNumberTextNode.h"
#include "engine/renderer/tests/GLTestSupport.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/touch/TvTouchDelegate.h"
#include "host/constants/EventTypes.h"
#include "movieclip/factory/TvMovieClipFactory.h"
#include "movieclip/tests/PlaybackFixture.h"

using namespace tavrin;
using namespace playbacktest;
using engine::Color3B;
using engine::Point;
using engine::RefPtr;

namespace {

// The tests count y upwards from the bottom and the dispatcher is fed y counted from the top, so a
// GL y of 105 is sent as 320 - 105 = 215.
constexpr float kScreenHeight = 320;
const Color3B kWhite(255, 255, 255), kDark(210, 210, 210);

// Counts the clicks delivered to its selector. It is a Ref so that it can be registered as a
// listener target, and each test keeps its own reference while touches are sent.
class Clicks : public engine::Ref {
public:
    void onClick(TvEvent*) { ++count; }
    int count = 0;
};

// Each test builds a button with button(), which makes and registers a fresh symbol through
// symbol(), then plays a finger on it with down, move and up. Those go through the real
// dispatcher, so hit testing and roll events are exercised along with the button itself.
class Buttons : public PlaybackTest {
protected:
    void SetUp() override {
        engine::testing_gl::glContext();  // the number font's page
        PlaybackTest::SetUp();
        scene->addChild(TvTouchDelegate::instance(), 1000);
        installControlsElementMakers();
    }
    void TearDown() override {
        // The dispatcher and the all-touch flag are shared by the whole process, so a finger left
        // down or a switch left on would leak into the next test. Touches are cancelled while the
        // scene still stands.
        engine::TouchDispatcher::getInstance()->cancelAllTouches();
        TvBaseButton::disableAllTouch(false);
        PlaybackTest::TearDown();
    }
    // A two-frame symbol whose parts sit over (0, 0, 20, 10); no part
    // names: the one unnamed part.
    std::string symbol(const std::string& base, const std::vector<std::string>& parts) {
        // Two frames give the clip something to play, so a button that reports it is not playing
        // has really been stopped.
        SymbolBuilder b(2);
        b.layer().key(0);
        // The 10, 5 is the centre of a 20x10 sprite, which puts its corner at the symbol's origin.
        if (parts.empty()) b.with(bitmap("plain", 10, 5));
        for (const std::string& part : parts) {
            b.with(bitmap(part, 10, 5));
            b.last()->instanceNameId = instanceId(part);
        }
        const std::string name = uniqueName(base);
        b.add(name);
        return name;
    }
    // The serial number keeps symbol names apart when one test makes several buttons. At the
    // default position the button covers x 100 to 120 and y 100 to 110, so (105, 105) hits it and
    // (300, 200) misses.
    TvBaseButton* button(const std::vector<std::string>& parts, float x = 100, float y = 100) {
        TvBaseButton* b = TvBaseButton::create(symbol("b" + std::to_string(serial++), parts));
        b->setPosition(Point(x, y));
        scene->addChild(b);
        return b;
    }
    // The default id makes successive down, move and up calls the same finger; a different id
    // would be a second one.
    static void down(float x, float y, int id = 1) { touches().handleTouchesBegin({{id, x, kScreenHeight - y}}); }
    static void move(float x, float y, int id = 1) { touches().handleTouchesMove({{id, x, kScreenHeight - y}}); }
    static void up(float x, float y, int id = 1) { touches().handleTouchesEnd({{id, x, kScreenHeight - y}}); }
    static engine::TouchDispatcher& touches() { return *engine::TouchDispatcher::getInstance(); }
    // False both for a hidden part and for one the button does not have.
    static bool shown(TvBaseButton* b, const char* part) {
        engine::Node* n = b->getChildByLongTagStr(part);
        return n && n->isVisible();
    }
    int serial = 0;
};

TEST_F(Buttons, ADarkButtonFollowsTheFinger) {
    TvBaseButton* b = button({});
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(b->getButtonStatus(), 1);
    EXPECT_TRUE(b->getIsButtonEnable());
    // The symbol has no "down" child, so init is expected to pick the darkening helper.
    ASSERT_TRUE(dynamic_cast<TvButtonDarkHelper*>(b->getButtonHelper()));
    RefPtr<Clicks> clicks = RefPtr<Clicks>::adopt(new Clicks());
    b->getEventDispatcher()->addEventListener(TOUCH_EVENT_CLICK, clicks.get(), tv_event_selector(Clicks::onClick), 0, 0);

    down(105, 105);
    EXPECT_EQ(b->getButtonStatus(), 2);
    EXPECT_EQ(b->getColor(), kDark);
    EXPECT_EQ(TvBaseButton::getCurrentTouchButton(), b);
    move(300, 200);  // rolled off
    EXPECT_EQ(b->getButtonStatus(), 1);
    EXPECT_EQ(b->getColor(), kWhite);
    // Rolling off also gives up the place as current button, not just the dark look.
    EXPECT_EQ(TvBaseButton::getCurrentTouchButton(), nullptr);
    move(110, 105);  // and back
    EXPECT_EQ(b->getButtonStatus(), 2);
    up(110, 105);
    EXPECT_EQ(b->getButtonStatus(), 1);
    EXPECT_EQ(b->getColor(), kWhite);
    // Rolling off and back does not spoil the click, because the finger lifts over the button it
    // began on; the whole path counts once.
    EXPECT_EQ(clicks->count, 1);
    EXPECT_FLOAT_EQ(b->getSaturation(), 1);
}

// Each case sets a status directly, without touches, and compares the visible parts in the order
// the case lists them. Saturation is checked alongside because it depends on whether a "grey" part
// exists: status 4 expects 0 with two parts and 1 with all four.
TEST_F(Buttons, PartsShowByStatus) {
    struct Case {
        std::vector<std::string> parts;
        int status;
        std::vector<std::string> visible;  // of the parts the clip has
        float saturation;
    };
    const std::vector<Case> cases = {
        {{"normal", "down"}, 1, {"normal"}, 1},
        {{"normal", "down"}, 2, {"down"}, 1},
        {{"normal", "down"}, 3, {"down"}, 1},  // no "select": the down part shows
        {{"normal", "down"}, 4, {"normal"}, 0},
        {{"normal", "down", "select", "grey"}, 2, {"down"}, 1},
        {{"normal", "down", "select", "grey"}, 3, {"select"}, 1},
        {{"normal", "down", "select", "grey"}, 4, {"grey"}, 1},  // grey part: full colour
        {{"normal", "down", "select", "grey"}, 1, {"normal"}, 1},
    };
    for (const Case& c : cases) {
        TvBaseButton* b = button(c.parts);
        ASSERT_TRUE(dynamic_cast<TvButtonMultiPartHelper*>(b->getButtonHelper()));
        // A new button is already at status 1, so it is moved away first; otherwise the case would
        // check the initial look rather than the return to normal.
        if (c.status == 1) b->setButtonStatus(3);  // and back to normal
        b->setButtonStatus(c.status);
        std::vector<std::string> visible;
        for (const std::string& part : c.parts)
            if (shown(b, part.c_str())) visible.push_back(part);
        EXPECT_EQ(visible, c.visible) << c.parts.size() << " parts, status " << c.status;
        EXPECT_FLOAT_EQ(b->getSaturation(), c.saturation) << c.parts.size() << " parts, status " << c.status;
        // A button with parts is expected to stay white in every status, including down and
        // selected, where the dark helper would tint it.
        EXPECT_EQ(b->getColor(), kWhite);
    }
}

TEST_F(Buttons, SelectedAndDisabledSwitches) {
    TvBaseButton* b = button({});
    RefPtr<Clicks> clicks = RefPtr<Clicks>::adopt(new Clicks());
    b->getEventDispatcher()->addEventListener(TOUCH_EVENT_CLICK, clicks.get(), tv_event_selector(Clicks::onClick), 0, 0);
    // A selected button takes no press; the click still reaches listeners.
    b->setIsSelected(true);
    EXPECT_EQ(b->getColor(), kDark);
    // The finger presses, leaves, returns and lifts, so the press, both rolls and the release all
    // get a chance to disturb the selected status.
    down(105, 105);
    move(300, 200);
    move(105, 105);
    up(105, 105);
    EXPECT_EQ(b->getButtonStatus(), 3);
    EXPECT_EQ(clicks->count, 1);

    // Disabled: no listeners; selecting shows it selected, listeners stay off.
    b->setIsSelected(false);
    b->setIsButtonDisable(true);
    EXPECT_EQ(b->getButtonStatus(), 4);
    EXPECT_FALSE(b->getIsButtonEnable());
    EXPECT_FLOAT_EQ(b->getSaturation(), 0);
    // Unselecting applies to a selected button; on a disabled one it must not bring back the
    // normal look.
    b->setIsSelected(false);
    EXPECT_EQ(b->getButtonStatus(), 4);
    // Status and touch listening are separate: this moves the status from 4 to 3 and restores the
    // colour, yet the enable flag stays false until the button is enabled again.
    b->setIsSelected(true);
    EXPECT_EQ(b->getButtonStatus(), 3);
    EXPECT_FALSE(b->getIsButtonEnable());
    EXPECT_FLOAT_EQ(b->getSaturation(), 1);
    // Re-enabling a selected button keeps it selected, with its listeners.
    b->setIsButtonDisable(false);
    EXPECT_EQ(b->getButtonStatus(), 3);
    EXPECT_TRUE(b->getIsButtonEnable());
    b->setIsSelected(false);
    // A real press shows that the listeners are back, which the flag alone would not prove.
    down(105, 105);
    EXPECT_EQ(b->getButtonStatus(), 2);
    up(105, 105);

    // Enabling twice maps once: one disabling is enough.
    b->setIsButtonEnable(true);
    b->setIsButtonEnable(false);
    down(105, 105);
    EXPECT_EQ(b->getButtonStatus(), 1);
    up(105, 105);
}

TEST_F(Buttons, ReleasesAndSwitchesNeverLeaveAStaleRoll) {
    TvBaseButton* b = button({});
    // Selected while pressed: released, it stays selected, and once
    // unselected a finger rolling in from elsewhere does not press it.
    down(105, 105);
    b->setIsSelected(true);
    // The release comes while the status is 3, so it must end the press without turning the button
    // normal.
    up(105, 105);
    EXPECT_EQ(b->getButtonStatus(), 3);
    b->setIsSelected(false);
    // The pad fills the 480x320 screen, so a touch at (300, 200) begins on a node and can then
    // roll onto the button. Its order of -1 keeps it beneath the button, which still takes direct
    // touches.
    TvBaseNode* pad = TvBaseNode::create();
    pad->setContentSize(engine::Size(480, 320));
    scene->addChild(pad, -1);
    down(300, 200);
    move(105, 105);
    // Status 2 here would mean that the roll listeners of the earlier press had outlived it.
    EXPECT_EQ(b->getButtonStatus(), 1);
    up(105, 105);

    // Touch switched off while pressed: it pops up and rolls do nothing.
    down(105, 105);
    // The finger is still down, so switching touch off has to restore the normal look itself
    // instead of waiting for a release.
    b->setIsButtonEnable(false);
    EXPECT_EQ(b->getButtonStatus(), 1);
    move(300, 200);
    move(105, 105);
    EXPECT_EQ(b->getButtonStatus(), 1);
    EXPECT_EQ(b->getColor(), kWhite);
    up(105, 105);
}

TEST_F(Buttons, ResetCurrentTouchButtonAndTheGlobalSwitch) {
    TvBaseButton* a = button({}, 100, 100);
    TvBaseButton* b = button({}, 200, 100);
    down(105, 105);
    // Pops the button up while the finger is still down; the later up merely ends the touch.
    TvBaseButton::resetCurrentTouchButton();
    EXPECT_EQ(a->getButtonStatus(), 1);
    up(105, 105);
    // A selected or touch-disabled current button is left alone.
    a->setIsSelected(true);
    TvBaseButton::resetCurrentTouchButton();
    EXPECT_EQ(a->getButtonStatus(), 3);
    a->setIsSelected(false);
    a->setIsButtonEnable(false);
    // Setting the status directly works even with touch off, which gives a down button that the
    // reset is expected to pass over.
    a->setButtonStatus(2);
    TvBaseButton::resetCurrentTouchButton();
    EXPECT_EQ(a->getButtonStatus(), 2);
    // Both are put back so that the refused press below can be blamed on the global switch alone.
    a->setButtonStatus(1);
    a->setIsButtonEnable(true);

    TvBaseButton::disableAllTouch(true);
    // Exempts this one button from the global switch, so the same kind of press is refused by the
    // first button and taken by the second.
    b->enableTouchAnyway(true);
    down(105, 105);
    EXPECT_EQ(a->getButtonStatus(), 1);
    up(105, 105);
    down(205, 105);
    EXPECT_EQ(b->getButtonStatus(), 2);
    up(205, 105);
    EXPECT_EQ(b->getButtonStatus(), 1);
}

TEST_F(Buttons, HelpersAreHeldAndPartsToo) {
    TvBaseButton* b = button({"normal", "down"});
    auto* helper = static_cast<TvButtonMultiPartHelper*>(b->getButtonHelper());
    // This reference lets the test inspect the part after removal; the helper holds one of its
    // own.
    RefPtr<engine::Node> downPart(helper->getDownPart());
    // A script taking the part away leaves the helper a live node.
    b->getChildByLongTagStr("down")->removeFromParent();
    // The helper still shows its stored part, although the node is no longer a child of the
    // button.
    b->setButtonStatus(2);
    EXPECT_TRUE(downPart->isVisible());
    b->setButtonHelper(nullptr);
    EXPECT_EQ(b->getButtonHelper(), nullptr);
    // A status change with no helper attached must simply go through.
    b->setButtonStatus(1);
    RefPtr<TvButtonLuaHelper> lua(TvButtonLuaHelper::create());
    b->setButtonHelper(lua.get());
    b->setButtonStatus(4);  // no script set: only stored
    EXPECT_EQ(lua->getStatus(), 4);
    // Attaching a helper is expected to bind it to the button, with no separate initWithButton
    // call by the user.
    EXPECT_EQ(lua->getButton(), b);
}

// Builds one panel holding a button, a label, a number and an input field as clip elements, then
// checks that each becomes the matching control and is found by its instance name. The typed
// getters are also asked for names of another kind, which has to give null rather than a wrongly
// cast node.
TEST_F(Buttons, MovieClipsMakeButtonsAndTextNodes) {
    // The button element refers to this symbol by name, so it has to be registered before the
    // panel is created.
    const std::string inner = symbol("inner", {"normal", "down"});
    SymbolBuilder b(1);
    b.layer().key(0).with(element(kElementButton, inner, 50, 50));
    b.last()->instanceNameId = instanceId("ok");
    auto* label = element<TvMovieClipTextElementInfo>(kElementText, "label");
    label->fontName = "DejaVu Sans";
    label->fontSize = 14;
    label->size = engine::Size(80, 20);
    label->alignmentType = 33;
    label->instanceNameId = instanceId("title");
    b.with(label);
    auto* score = element<TvMovieClipNumberTextElementInfo>(kElementNumberText, "score");
    score->fontFile = std::string(CORVEL_BINARY_DIR) + "/test-fixtures/controls/asset/fnt/VuzeVid64.fnt";
    // Size 32 against scale 64 goes with the factor of 0.5 expected below.
    score->fontSize = 32;
    score->fontScale = 64;
    score->text = "12.5";
    score->instanceNameId = instanceId("score");
    b.with(score);
    auto* name = element<TvMovieClipInputTextElementInfo>(kElementInputText, "name");
    name->fontName = "DejaVu Sans";
    name->fontSize = 14;
    name->size = engine::Size(100, 20);
    name->text = "your name";
    name->instanceNameId = instanceId("name");
    b.with(name);
    b.add(uniqueName("panel"));
    // Relies on uniqueName giving the same result for the same base within a test, since this
    // looks up the symbol added just above.
    TvMovieClip* panel = TvMovieClip::node(uniqueName("panel"));
    ASSERT_TRUE(panel);
    auto* ok = dynamic_cast<TvBaseButton*>(panel->getChildByLongTagStr("ok"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->getButtonStatus(), 1);
    EXPECT_EQ(panel->getChildButtonByLongTagStr("ok"), ok);
    engine::Node* title = panel->getChildTextByLongTagStr("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(panel->getChildButtonByLongTagStr("title"), nullptr);
    EXPECT_FALSE(title->getIsTouchEnable());
    auto* number = dynamic_cast<TvNumberTextNode*>(panel->getChildNumerTextByLongTagStr("score"));
    ASSERT_TRUE(number);
    // The element's text "12.5" comes out with two decimals.
    EXPECT_EQ(number->getString(), "12.50");
    EXPECT_FLOAT_EQ(number->getScaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(number->getScale(), 1);  // reset after the element's update
    auto* input = dynamic_cast<TvInputTextNode*>(panel->getChildInputTextByLongTagStr("name"));
    ASSERT_TRUE(input);
    // The element's text becomes the hint shown in the field rather than its content.
    EXPECT_EQ(input->getPlaceHolder(), "your name");
    EXPECT_TRUE(input->getIsInputEnable());
    EXPECT_EQ(panel->getChildInputTextByLongTagStr("score"), nullptr);
    // The factory makes a button straight from a symbol name, with no button element involved; the
    // cast checks that the returned clip really is one.
    TvMovieClip* byName = TvMovieClipFactory::getButtonByName(inner);
    ASSERT_TRUE(dynamic_cast<TvBaseButton*>(byName));
}

}  // namespace
