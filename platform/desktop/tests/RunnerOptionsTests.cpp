/*
 * Checks the command line parser and the replay file parser through their public functions, with
 * the input written inline, so no files are needed. Good input is compared field by field. For bad
 * input the parser tests compare the whole message, so rewording one in RunnerOptions.cpp means
 * changing the table here, while the replay tests look just for the line number inside the
 * message.
 */
#include <gtest/gtest.h>

#include "platform/desktop/InputReplay.h"
#include "platform/desktop/RunnerOptions.h"

using namespace corvel;

TEST(RunnerOptions, ParsesRunFlags) {
    std::string error;
    auto o = parseRunnerOptions({"run", "game", "--headless", "--size", "320x480", "--frames", "5",
                                 "--screenshot", "s.png", "--input", "in.txt", "--data", "d", "--shell",
                                 "sh.json", "--settings", "b.json", "--strict", "--print", "--keyboard-height", "216.5"},
                                error);
    // ASSERT ends the test when parsing fails, so the lines below do not dereference an empty
    // optional; the parser's message is printed with the failure.
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->command, "run");
    EXPECT_EQ(o->packageDir, "game");
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->width, 320);
    EXPECT_EQ(o->height, 480);
    EXPECT_EQ(o->frames, 5);
    EXPECT_EQ(o->screenshot, "s.png");
    EXPECT_EQ(o->inputFile, "in.txt");
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_EQ(o->shellFile, "sh.json");
    EXPECT_EQ(o->settingsFile, "b.json");
    EXPECT_TRUE(o->strict);
    EXPECT_TRUE(o->print);
    EXPECT_FLOAT_EQ(o->keyboardHeight, 216.5f);

    // Each parse starts from fresh defaults, so nothing set by the long command line above carries
    // over into `o`.
    o = parseRunnerOptions({"run", "g", "--size", "fullhd"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 1920);

    o = parseRunnerOptions({"pack", "src", "out", "--encrypt", "--compress"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->packSource, "src");
    EXPECT_EQ(o->packOutput, "out");
    EXPECT_TRUE(o->encrypt && o->compress);
}

TEST(RunnerOptions, RejectsBadCommandLinesSayingWhy) {
    // The rows cover the wrong number of positionals, bad values, missing values, unknown options
    // and an unknown command. "--frames -1" shows that a value starting with a dash is still read
    // as a value.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"run"}, "run needs exactly one PACKAGE_DIR"},
        {{"run", "a", "b"}, "run needs exactly one PACKAGE_DIR"},
        {{"run", "g", "--size", "0x10"}, "bad --size '0x10' (WxH or a preset name)"},
        {{"run", "g", "--size", "wide"}, "bad --size 'wide' (WxH or a preset name)"},
        {{"run", "g", "--frames", "-1"}, "bad --frames '-1'"},
        {{"run", "g", "--frames", "12abc"}, "bad --frames '12abc'"},
        {{"run", "g", "--frames"}, "missing value after --frames"},
        {{"run", "g", "--data"}, "missing value after --data"},
        {{"run", "g", "--keyboard-height", "-5"}, "bad --keyboard-height '-5' (points, 0 to 16384)"},
        {{"run", "g", "--keyboard-height", "tall"}, "bad --keyboard-height 'tall' (points, 0 to 16384)"},
        {{"run", "g", "--bogus"}, "unknown option --bogus"},
        {{"pack", "only-src"}, "pack needs SRC and OUT"},
        {{"fly"}, "unknown command 'fly'"},
    };
    for (const auto& c : bad) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(parseRunnerOptions(c.first, error)) << c.second;
        EXPECT_EQ(error, c.second);
    }
}

TEST(InputReplay, GroupsEventsByFrameInFileOrder) {
    InputReplay replay;
    std::string error;
    // Eight lines give six events: the '#' line and the blank one are skipped.
    ASSERT_TRUE(replay.parse("# tap then drag\n3 down 0 10 20\n3 down 1 30 40\n\n4 move 0 12.5 22\n9 up 0 12 22\n12 background\n14 foreground\n",
                             error))
        << error;
    EXPECT_EQ(replay.size(), 6u);
    auto f3 = replay.eventsForFrame(3);
    // Two events share frame 3 and must come back as they stand in the file, id 0 before id 1.
    ASSERT_EQ(f3.size(), 2u);
    EXPECT_EQ(f3[0].id, 0);
    EXPECT_EQ(f3[1].id, 1);
    EXPECT_EQ(f3[1].kind, ReplayEvent::Kind::Down);
    auto f4 = replay.eventsForFrame(4);
    ASSERT_EQ(f4.size(), 1u);
    EXPECT_FLOAT_EQ(f4[0].x, 12.5f);
    EXPECT_TRUE(replay.eventsForFrame(5).empty());
    EXPECT_EQ(replay.lastFrame(), 14);
    // Frame 12 is asked for twice, here and on the next line, so reading a frame must not use up
    // its events.
    ASSERT_EQ(replay.eventsForFrame(12).size(), 1u);
    EXPECT_EQ(replay.eventsForFrame(12)[0].kind, ReplayEvent::Kind::Background);
}

TEST(InputReplay, TextLinesKeepWhatIsTypedAfterOneSpace) {
    InputReplay replay;
    std::string error;
    // One space after the keyword is the separator and the rest is the text. The two spaces after
    // the first "text" therefore leave one at the front, and the trailing space stays. A '#'
    // inside the text does not start a comment, the carriage return is dropped, and a bare "text"
    // means an empty answer.
    ASSERT_TRUE(replay.parse("2 text  two  spaces \n3 text\n4 text 名字 # not a comment\r\n", error)) << error;
    ASSERT_EQ(replay.size(), 3u);
    EXPECT_EQ(replay.eventsForFrame(2)[0].kind, ReplayEvent::Kind::Text);
    EXPECT_EQ(replay.eventsForFrame(2)[0].text, " two  spaces ");
    EXPECT_EQ(replay.eventsForFrame(3)[0].text, "");
    EXPECT_EQ(replay.eventsForFrame(4)[0].text, "名字 # not a comment");
}

TEST(InputReplay, TypedTextAndBackspaceForTheKeyboard) {
    InputReplay replay;
    std::string error;
    // The two escaped bytes are one UTF-8 character, which must come through unchanged together
    // with the space after it.
    ASSERT_TRUE(replay.parse("5 type h\xC3\xA9 llo\n6 backspace\n7 type\n", error)) << error;
    ASSERT_EQ(replay.size(), 3u);
    EXPECT_EQ(replay.eventsForFrame(5)[0].kind, ReplayEvent::Kind::Type);
    EXPECT_EQ(replay.eventsForFrame(5)[0].text, "h\xC3\xA9 llo");
    EXPECT_EQ(replay.eventsForFrame(6)[0].kind, ReplayEvent::Kind::Backspace);
    EXPECT_EQ(replay.eventsForFrame(7)[0].text, "");
    // backspace takes no argument, so the extra "2" makes the line an error instead of being
    // ignored.
    EXPECT_FALSE(replay.parse("1 backspace 2\n", error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

TEST(InputReplay, ReportsTheBadLine) {
    // In order: an unknown kind, a missing coordinate, one number too many, an argument where none
    // belongs, and a negative frame. The first case has a good line ahead of the bad one, which
    // shows that lines are counted from 1.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1 down 0 1 2\n2 press 0 1 2\n", "line 2"},
        {"1 down 0 1\n", "line 1"},
        {"1 down 0 1 2 3\n", "line 1"},
        {"1 background 4\n", "line 1"},
        {"-1 up 0 1 2\n", "line 1"},
    };
    for (const auto& c : cases) {
        InputReplay replay;
        std::string error;
        EXPECT_FALSE(replay.parse(c.first, error));
        EXPECT_NE(error.find(c.second), std::string::npos) << error;
    }
}
