/*
 * Checks typed text from the keyboard dispatcher to the text field, the modal text entry dialog,
 * and where a placeholder is drawn in a fixed box. Input is driven by calling the IMEDispatcher
 * singleton directly, and a recording delegate notes what the field reports and can veto an insert
 * or an attach. The dispatcher and the dialog handler are process-wide, so each test that uses
 * them ends with nothing attached or installed.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/tests/GLTestSupport.h"
#include "engine/text/TextEntryDialog.h"
#include "engine/text/TextField.h"
#include "engine/touch/TouchDispatcher.h"

using namespace engine;
using namespace engine::testing_gl;

namespace {

// Returning true from a callback vetoes the action, so the two refuse flags are returned as they
// are. Text is copied with its length because it arrives as a pointer and a byte count.
struct RecordingDelegate : TextFieldDelegate {
    std::vector<std::string> inserted, deleted;
    int attaches = 0, detaches = 0;
    bool refuseInsert = false, refuseAttach = false;
    bool onTextFieldAttachWithIME(TextField*) override { ++attaches; return refuseAttach; }
    bool onTextFieldDetachWithIME(TextField*) override { ++detaches; return false; }
    bool onTextFieldInsertText(TextField*, const char* t, size_t n) override {
        inserted.emplace_back(t, n);
        return refuseInsert;
    }
    bool onTextFieldDeleteBackward(TextField*, const char* t, size_t n) override {
        deleted.emplace_back(t, n);
        return false;
    }
};

}  // namespace

TEST(TextField, TypingThroughTheKeyboardWithDelegateNotifications) {
    glContext();
    RefPtr<TextField> field(TextField::create("name?", "Arial", 14));
    ASSERT_TRUE(field);
    RecordingDelegate d;
    field->setDelegate(&d);
    EXPECT_EQ(field->getString(), "");
    // Kept for the end of the test, where an emptied field must measure the same again.
    Size placeholderSize = field->getContentSize();
    EXPECT_GT(placeholderSize.width, 0);  // the placeholder shows

    IMEDispatcher* ime = IMEDispatcher::getInstance();
    ime->dispatchInsertText("x", 1);  // not attached: ignored
    EXPECT_EQ(field->getString(), "");
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ(ime->getAttachedDelegate(), field.get());
    // The count is in bytes: h is one and the accented letter two, so 3 bytes make 2 characters.
    ime->dispatchInsertText("h\xC3\xA9", 3);
    EXPECT_EQ(field->getString(), "h\xC3\xA9");
    EXPECT_STREQ(ime->getContentText(), "h\xC3\xA9");
    ime->dispatchDeleteBackward();  // removes the whole two-byte character
    EXPECT_EQ(field->getString(), "h");
    EXPECT_EQ(d.deleted, std::vector<std::string>{"\xC3\xA9"});

    d.refuseInsert = true;
    ime->dispatchInsertText("zz", 2);
    EXPECT_EQ(field->getString(), "h");
    d.refuseInsert = false;

    // The limit counts what is already there: h leaves room for two more, so only ab of the six
    // letters gets in.
    field->setMaxLength(3);
    ime->dispatchInsertText("abcdef", 6);
    EXPECT_EQ(field->getString(), "hab");

    // A line feed ends the entry.
    ime->dispatchInsertText("\n", 1);
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    EXPECT_EQ(d.attaches, 1);
    EXPECT_EQ(d.detaches, 1);

    field->setString("");
    EXPECT_EQ(field->getContentSize(), placeholderSize);
    d.refuseAttach = true;
    EXPECT_FALSE(field->attachWithIME());
}

TEST(TextField, DestroyedWhileAttachedLeavesNoDanglingReceiver) {
    glContext();
    {
        RefPtr<TextField> field(TextField::create("", "Arial", 14));
        ASSERT_TRUE(field->attachWithIME());
    }
    // The RefPtr is gone by now; clearing the pool drops any reference still waiting there, so the
    // field is destroyed before the checks.
    AutoreleasePool::current().clear();
    EXPECT_EQ(IMEDispatcher::getInstance()->getAttachedDelegate(), nullptr);
    IMEDispatcher::getInstance()->dispatchInsertText("x", 1);  // must not touch freed memory
}

TEST(TextEntryDialog, ScriptedAnswerIsCutToTheMaximumLength) {
    // With no handler the call must return false and leave the callback alone; FAIL() trips if it
    // runs.
    setTextEntryDialogHandler(nullptr);
    EXPECT_FALSE(showTextEntryDialog("p", "t", 6, 4, 1, 0, [](const std::string&) { FAIL(); }));

    TextEntryRequest seen;
    TextEntryCallback pending;
    // The handler only stores the request and the callback, so the answer comes after
    // showTextEntryDialog has returned.
    setTextEntryDialogHandler([&](const TextEntryRequest& r, TextEntryCallback done) {
        seen = r;
        pending = done;
    });
    std::vector<std::string> results;
    ASSERT_TRUE(showTextEntryDialog("Your name", "old", 2, 0, 3, 4,
                                    [&](const std::string& t) { results.push_back(t); }));
    EXPECT_EQ(seen.prompt, "Your name");
    EXPECT_EQ(seen.text, "old");
    EXPECT_EQ(seen.inputMode, 2);
    EXPECT_EQ(seen.inputFlag, 0);
    EXPECT_EQ(seen.returnType, 3);
    EXPECT_EQ(seen.maxLength, 4);
    pending("\xE4\xBD\xA0\xE5\xA5\xBD-abc");  // 6 characters
    pending("again");                         // a second answer is ignored
    ASSERT_EQ(results.size(), 1u);
    // Four characters are kept, not four bytes: two of three bytes each, then the hyphen and a, 8
    // bytes in all.
    EXPECT_EQ(results[0], "\xE4\xBD\xA0\xE5\xA5\xBD-a");
    // The handler captures locals of this test by reference, so it must not outlive them.
    setTextEntryDialogHandler(nullptr);
}

TEST(TextField, PlaceholderSitsInTheBoxByTheVerticalAlignment) {
    glContext();
    const Size box(100, 60);
    RefPtr<TextField> top(TextField::create("Ag", box, TextHAlignment::LEFT, TextVAlignment::TOP, "Arial", 14));
    RefPtr<TextField> centre(TextField::create("Ag", box, TextHAlignment::LEFT, TextVAlignment::CENTER, "Arial", 14));
    RefPtr<TextField> bottom(TextField::create("Ag", box, TextHAlignment::LEFT, TextVAlignment::BOTTOM, "Arial", 14));
    ASSERT_TRUE(top && centre && bottom);
    EXPECT_EQ(centre->getVerticalAlignment(), TextVAlignment::CENTER);
    EXPECT_EQ(centre->getContentSize(), box);
    // Puts the lower left corner of the field at the origin, so the lit rows can be compared
    // directly with the 60-high box.
    auto inkRows = [](TextField* f) {
        f->setAnchorPoint(Point(0, 0));
        f->setPosition(Point(0, 0));
        testing_gl::beginFrame();
        f->visit(&testing_gl::renderContext(), AffineTransform::identity());
        Rect lit = testing_gl::litBounds(40);
        testing_gl::endFrame();
        return lit;
    };
    const Rect t = inkRows(top.get()), c = inkRows(centre.get()), b = inkRows(bottom.get());
    ASSERT_GT(t.size.height, 0);
    // GL rows count up from the bottom: top ink highest, bottom ink lowest.
    EXPECT_GT(t.origin.y, c.origin.y + 10);
    EXPECT_GT(c.origin.y, b.origin.y + 10);
    EXPECT_LT(b.origin.y, 8);
    // 52 is 60 - 8: the top ink must end within 8 rows of the upper edge, as the bottom ink must
    // start within 8 of the lower one.
    EXPECT_GT(t.getMaxY(), 52);
}
