// The edit box and the input text node on a 480x320 screen, driven by real
// touches through the engine's touch dispatcher and the framework's router,
// the engine's text-entry dialog (answered here) and the keyboard's
// notifications. Touch coordinates are GL points.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/input/TvEditBox.h"
#include "controls/input/TvEditBoxDelegate.h"
#include "controls/input/TvEditBoxImplAndroid.h"
#include "controls/input/TvInputTextNode.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/renderer/tests/GLTestSupport.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextEntryDialog.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "events/dispatch/TvObjectEventDispathcerCenter.h"
#include "events/touch/TvTouchDelegate.h"
#include "host/constants/EventTypes.h"
#include "testsupport/HeadlessScene.h"

using namespace tavrin;
using engine::Point;
using engine::RefPtr;
using engine::Size;
using Log = std::vector<std::string>;

namespace {

// Touches are handed to the dispatcher with y counted from the top, so this height turns a GL y
// round: 120 becomes 200.
constexpr float kScreenHeight = 320;

// Writes what it hears.
class Listener : public engine::Ref {
public:
    explicit Listener(Log* log) : log(log) {}
    // The value is appended just for a TvEventInt, as "type=value"; a plain event leaves its type
    // alone, so a log entry also tells which kind of event arrived.
    void onEvent(TvEvent* e) {
        auto* i = dynamic_cast<TvEventInt*>(e);
        log->push_back(std::to_string(e->eventType) + (i ? "=" + std::to_string(i->value) : ""));
    }
    // Borrowed from the test, so the log has to outlive the events this listener can still
    // receive.
    Log* log;
};

// Puts all the callbacks into one log, so that a test can check their order and not just that they
// came.
class RecordingDelegate : public TvEditBoxDelegate {
public:
    void editingDidBegin(TvEditBox*) override { log.push_back("begin"); }
    void editingDidEnd(TvEditBox*) override { log.push_back("end"); }
    void textChanged(TvEditBox*, const std::string& text) override { log.push_back("changed:" + text); }
    void returnPressed(TvEditBox*) override { log.push_back("return"); }
    Log log;
};

class TextInput : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing_gl::glContext();
        scene = corvel_test::runHeadlessScene(480, kScreenHeight);
        scene->addChild(TvTouchDelegate::instance(), 1000);
        // The dialog: its requests are kept and answered by the test.
        engine::setTextEntryDialogHandler([this](const engine::TextEntryRequest& r, engine::TextEntryCallback done) {
            // Requests and answers grow in step: answers[n] closes the dialog that requests[n]
            // opened.
            requests.push_back(r);
            answers.push_back(std::move(done));
        });
    }
    // The handler captures this fixture, so it is taken out before the fixture goes. Kept answers
    // and open touches are dropped while the director still stands, and the pool is emptied last
    // to let go of what the test and the shutdown left in it.
    void TearDown() override {
        engine::setTextEntryDialogHandler(nullptr);
        answers.clear();
        engine::TouchDispatcher::getInstance()->cancelAllTouches();
        engine::Director::getInstance()->end();
        engine::AutoreleasePool::current().clear();
    }
    // Begin and end carry the same touch id and the same point, which makes a click without any
    // movement.
    static void tap(float x, float y) {
        engine::TouchDispatcher* t = engine::TouchDispatcher::getInstance();
        t->handleTouchesBegin({{1, x, kScreenHeight - y}});
        t->handleTouchesEnd({{1, x, kScreenHeight - y}});
    }
    // The cast is unchecked: it holds as long as the box builds its Android implementation.
    static TvEditBoxImplAndroid* implOf(TvEditBox* box) { return static_cast<TvEditBoxImplAndroid*>(box->getImpl()); }

    engine::Scene* scene = nullptr;
    std::vector<engine::TextEntryRequest> requests;
    std::vector<engine::TextEntryCallback> answers;
};

TEST_F(TextInput, EditBoxLabelPlaceholderMaskAndClip) {
    TvEditBox* box = TvEditBox::create(Size(200, 40));
    ASSERT_TRUE(box);
    TvEditBoxImplAndroid* impl = implOf(box);
    engine::LabelTTF* label = impl->getLabel();
    engine::LabelTTF* placeholder = impl->getPlaceholderLabel();
    // 28 points for a height of 40, 5 from the left, centred.
    EXPECT_FLOAT_EQ(label->getFontSize(), 28);
    // The y of 20 is half the box height and goes with the anchor's 0.5, which centres the label
    // vertically; the anchor's x of 0 makes 5 the left edge of the text.
    EXPECT_EQ(label->getPosition(), Point(5, 20));
    EXPECT_EQ(label->getAnchorPoint(), Point(0, 0.5f));
    EXPECT_EQ(label->getParent(), box);
    EXPECT_FALSE(placeholder->isVisible());
    // With no limit set the two layers answer differently: 0 from the box, -1 from its
    // implementation.
    EXPECT_EQ(box->getMaxLength(), 0);
    EXPECT_EQ(impl->getMaxLength(), -1);

    box->setPlaceHolder("your name");
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->getString(), "your name");
    EXPECT_EQ(placeholder->getColor(), engine::Color3B(166, 166, 166));
    box->setText("Ann");
    EXPECT_FALSE(placeholder->isVisible());
    box->setPlaceHolder("changed");  // text present: stays hidden
    EXPECT_FALSE(placeholder->isVisible());
    box->setText(nullptr);  // ignored
    EXPECT_EQ(box->getText(), "Ann");
    // An empty string, unlike null, does replace the text, and so brings the placeholder back.
    box->setText("");
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(label->getString(), "");

    box->setInputFlag(0);
    // Four bytes but three characters, as the accented letter takes two bytes in UTF-8. The mask
    // counts characters, hence three dots, and getText() still gives the real text.
    box->setText("ab\xC3\xA9");
    EXPECT_EQ(label->getString(), "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F");
    EXPECT_EQ(box->getText(), "ab\xC3\xA9");

    box->setInputFlag(4);
    box->setText("a very long name that cannot fit in two hundred points");
    // The room for text is 190: the width of 200 less twice the inset of 5. Both the texture
    // rectangle and the content size are cut, so the label's extent agrees with what is drawn.
    EXPECT_FLOAT_EQ(label->getTextureRect().size.width, 190);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 190);
    // A short text after a long one checks that the cut is worked out anew for each text.
    box->setText("short");
    EXPECT_LT(label->getTextureRect().size.width, 190);
}

TEST_F(TextInput, ClickOpensTheDialogAndItsAnswerEndsEditing) {
    TvEditBox* box = TvEditBox::create(Size(200, 40));
    box->setPosition(Point(100, 100));
    // With the anchor in the corner the box covers x 100 to 300 and y 100 to 140, so a tap at
    // (150, 120) hits it and one at (400, 120) misses.
    box->setAnchorPoint(Point(0, 0));
    scene->addChild(box);
    RecordingDelegate delegate;
    box->setDelegate(&delegate);
    box->setPlaceHolder("Nickname");
    box->setText("old");
    // The four settings get different numbers, so that two of them swapped on the way into the
    // request would show.
    box->setInputMode(2);
    box->setInputFlag(1);
    box->setReturnType(3);
    box->setMaxLength(12);

    tap(150, 120);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].prompt, "Nickname");
    EXPECT_EQ(requests[0].text, "old");
    EXPECT_EQ(requests[0].inputMode, 2);
    EXPECT_EQ(requests[0].inputFlag, 1);
    EXPECT_EQ(requests[0].returnType, 3);
    EXPECT_EQ(requests[0].maxLength, 12);
    // The delegate was already set when setText("old") ran, yet the log holds just "begin": text
    // set by code is not announced as a change.
    EXPECT_EQ(delegate.log, (Log{"begin"}));
    // The answer is handled within this call: the text is in place and the three callbacks have
    // run by the time it returns.
    answers[0]("new name");
    EXPECT_EQ(box->getText(), "new name");
    EXPECT_EQ(delegate.log, (Log{"begin", "changed:new name", "end", "return"}));

    tap(400, 120);  // outside: nothing opens
    EXPECT_EQ(requests.size(), 1u);

    // An answer after the box is gone is dropped.
    tap(150, 120);
    ASSERT_EQ(answers.size(), 2u);
    // The scene's reference goes here and the one held by the pool on the next line, which
    // destroys the box while its dialog is still unanswered.
    box->removeFromParent();
    engine::AutoreleasePool::current().clear();
    answers[1]("too late");
    // Four entries from the first round and the "begin" of the second tap make five, so the late
    // answer added none.
    EXPECT_EQ(delegate.log.size(), 5u);
}

TEST_F(TextInput, KeyboardNotificationsBecomeEventsAndABoxGoneHearsNone) {
    RefPtr<TvEditBox> box(TvEditBox::create(Size(200, 40)));
    Log log;
    // adopt() takes over the reference that new gives, without adding another.
    RefPtr<Listener> listener = RefPtr<Listener>::adopt(new Listener(&log));
    for (int type : {EDITBOX_KEYBOARD_WILL_SHOW, EDITBOX_KEYBOARD_DID_SHOW, EDITBOX_KEYBOARD_WILL_HIDE,
                     EDITBOX_KEYBOARD_DID_HIDE})
        box->getEventDispatcher()->addEventListener(type, listener.get(), tv_event_selector(Listener::onEvent), 0, 0);
    engine::IMEDispatcher* ime = engine::IMEDispatcher::getInstance();
    // The box hears the keyboard from its creation on: it is in no scene and has not been touched.
    EXPECT_TRUE(ime->hasDelegate(box.get()));
    engine::IMEKeyboardNotificationInfo show;
    // The keyboard starts just below the screen and rises by 216.5. The events carry whole numbers
    // cut toward zero, so 216.5 arrives as 216 and, on hiding, -216.5 as -216.
    show.begin = engine::Rect(0, -216.5f, 480, 216.5f);
    show.end = engine::Rect(0, 0, 480, 216.5f);
    ime->dispatchKeyboardWillShow(show);
    ime->dispatchKeyboardDidShow(show);
    engine::IMEKeyboardNotificationInfo hide;
    hide.begin = show.end;
    hide.end = show.begin;
    ime->dispatchKeyboardWillHide(hide);
    ime->dispatchKeyboardDidHide(hide);
    const auto ev = [](int type, int value) { return std::to_string(type) + "=" + std::to_string(value); };
    EXPECT_EQ(log, (Log{ev(EDITBOX_KEYBOARD_WILL_SHOW, 216), ev(EDITBOX_KEYBOARD_DID_SHOW, 216),
                        ev(EDITBOX_KEYBOARD_WILL_HIDE, -216), ev(EDITBOX_KEYBOARD_DID_HIDE, -216)}));

    // Kept just as an address to ask the dispatcher about; it must not be followed once the box is
    // gone.
    TvEditBox* raw = box.get();
    box = nullptr;
    engine::AutoreleasePool::current().clear();
    EXPECT_FALSE(ime->hasDelegate(raw));
    ime->dispatchKeyboardWillShow(show);  // nothing left to reach
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(TextInput, InputTextNodeAttachesWhenTouchedAndAnnouncesInsertions) {
    // In 33 the tens digit places the text vertically and the ones digit horizontally; 3 means
    // centred on both axes.
    TvInputTextNode* field = TvInputTextNode::node("type here", Size(200, 40), 33, "DejaVu Sans", 20);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->getIsInputEnable());
    EXPECT_EQ(field->getVerticalAlignment(), engine::TextVAlignment::CENTER);
    EXPECT_EQ(field->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    // The field now covers x 10 to 210 and y 10 to 50, so the taps at (50, 20) land on it.
    field->setAnchorPoint(Point(0, 0));
    field->setPosition(Point(10, 10));
    scene->addChild(field);
    Log log;
    RefPtr<Listener> listener = RefPtr<Listener>::adopt(new Listener(&log));
    TvObjectEventDispathcerCenter::instance()->createOrGetEventDispatcherByNode(field)->addEventListener(
        EVT_INSERT_TEXT, listener.get(), tv_event_selector(Listener::onEvent), 0, 0);

    engine::IMEDispatcher* ime = engine::IMEDispatcher::getInstance();
    tap(50, 20);
    EXPECT_TRUE(field->isAttachedWithIME());
    // The text goes to whichever delegate is attached, here the field that the tap attached. Each
    // insertion raises one event whatever its length, so "hi" and "!" make two.
    ime->dispatchInsertText("hi", 2);
    ime->dispatchInsertText("!", 1);
    EXPECT_EQ(field->getStringFromLabel(), "hi!");
    EXPECT_EQ(log, (Log{std::to_string(EVT_INSERT_TEXT), std::to_string(EVT_INSERT_TEXT)}));
    field->setStringToLabel("set");
    EXPECT_EQ(field->getString(), "set");

    field->setIsInputEnable(false);
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    tap(50, 20);  // no longer attaches
    EXPECT_FALSE(field->isAttachedWithIME());
    field->setIsInputEnable(true);
    tap(50, 20);
    EXPECT_TRUE(field->isAttachedWithIME());
    // The dispatcher must forget a field destroyed while attached, or it would be left pointing at
    // freed memory.
    field->removeFromParent();  // destroyed while attached
    engine::AutoreleasePool::current().clear();
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
}

}  // namespace
