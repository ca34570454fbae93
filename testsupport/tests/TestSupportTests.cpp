// The shared test helpers: what a test relies on when it uses them.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageBoxCapture.h"
#include "testsupport/ScriptText.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestNames.h"
#include "testsupport/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// A description and the test name it should become. The member is called name so that ByCaseName
// picks it through HasNameMember.
struct NameCase {
    const char* name;
    const char* expected;
};

class CaseNames : public ::testing::TestWithParam<NameCase> {};

// Each case is registered under the name it expects, so registration itself
// fails when a made name is not one gtest accepts.
TEST_P(CaseNames, BecomeValidTestNames) {
    EXPECT_EQ(corvel_test::testNameFrom(GetParam().name), GetParam().expected);
    const std::string registered = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    EXPECT_EQ(registered, std::string("BecomeValidTestNames/") + GetParam().expected);
}

// In the third case the colon, space and minus before 5 give three underscores, and " < " gives
// three more. The last case is five bytes, as é takes two in UTF-8, so it ends in two underscores.
INSTANTIATE_TEST_SUITE_P(Table, CaseNames,
                         ::testing::Values(NameCase{"alreadyValid_9", "alreadyValid_9"},
                                           NameCase{"delay then interval, x2", "delay_then_interval__x2"},
                                           NameCase{"2 fingers: -5 < 0", "2_fingers___5___0"},
                                           NameCase{"caf\xC3\xA9", "caf__"}),  // each byte of é
                         corvel_test::ByCaseName());

class ScriptTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new state for each test, so globals such as x do not carry over.
        L = luaL_newstate();
        luaL_openlibs(L);
    }
    void TearDown() override { lua_close(L); }
    lua_State* L = nullptr;
};

TEST_F(ScriptTextTest, AnswersAsTextAndLeavesTheStackAsItWas) {
    lua_pushinteger(L, 99);  // a value the test put there must stay
    // The helpers run while this table is being built, and a braced list is evaluated in order, so
    // the first case sets the global x that "expression keeps NULs" reads later. The 0 given to
    // error() leaves out the position, which is why boom comes back bare.
    const struct {
        const char* what;
        std::string answer;
        std::string expected;
    } cases[] = {
        {"run ok", corvel_test::runScript(L, "x = 'a\\0b' return 1, 2, 3"), ""},
        {"run error", corvel_test::runScript(L, "error('boom', 0)"), "boom"},
        {"run syntax error", corvel_test::runScript(L, "x ="), "[string \"x =\"]:1: unexpected symbol near '<eof>'"},
        {"non-string error", corvel_test::runScript(L, "error({})"), "(not a string)"},
        {"expression keeps NULs", corvel_test::evalExpression(L, "x"), std::string("a\0b", 3)},
        {"expression of a number", corvel_test::evalExpression(L, "1 / 4"), "0.25"},
        {"expression error", corvel_test::evalExpression(L, "nothing.here"),
         "error: [string \"return tostring(nothing.here)\"]:1: attempt to index global 'nothing' (a nil value)"},
        {"chunk boolean", corvel_test::evalChunk(L, "local t = {} return t == t, 'second'"), "true"},
        {"chunk without return", corvel_test::evalChunk(L, "local y = 1"), "nil"},
        {"chunk error", corvel_test::evalChunk(L, "error('late', 0)"), "error: late"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.answer, c.expected) << c.what;
    // The chunk that returns 1, 2, 3 would leave three extra values if runScript did not reset the
    // stack.
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_tointeger(L, 1), 99);
}

TEST(TempDir, EachCallMakesANewEmptyDirectory) {
    const std::string a = corvel_test::makeTempDir("support");
    const std::string b = corvel_test::makeTempDir("support");
    EXPECT_NE(a, b);
    for (const std::string& dir : {a, b}) {
        // rfind from position 0 can match only at the start, so this is a prefix check.
        EXPECT_EQ(dir.rfind("/tmp/corvel-support-", 0), 0u) << dir;
        EXPECT_EQ(dir.back(), '/');
        EXPECT_TRUE(fs::is_directory(dir));
        EXPECT_TRUE(fs::is_empty(dir));
        fs::remove_all(dir);
    }
}

TEST(WholeFile, WritesThroughMissingFoldersAndTellsMissingFromEmpty) {
    const std::string dir = corvel_test::makeTempDir("support");
    // The length is given because a plain literal would stop at the NUL after "one". CR LF and
    // 0xff show that no byte is translated.
    const std::string bytes("one\0two\r\n\xff", 10);
    ASSERT_TRUE(corvel_test::writeFile(dir + "a/b/data.bin", bytes));
    EXPECT_EQ(corvel_test::readFile(dir + "a/b/data.bin"), bytes);
    ASSERT_TRUE(corvel_test::writeFile(dir + "a/b/data.bin", "short"));  // replaced, not appended
    EXPECT_EQ(corvel_test::readFile(dir + "a/b/data.bin"), "short");

    ASSERT_TRUE(corvel_test::writeFile(dir + "empty", ""));
    // An optional holding "" differs from nullopt, which is how an empty file is told from a
    // missing one.
    EXPECT_EQ(corvel_test::readFileIfPresent(dir + "empty"), std::string());
    EXPECT_EQ(corvel_test::readFileIfPresent(dir + "missing"), std::nullopt);
    EXPECT_EQ(corvel_test::readFile(dir + "missing"), "");

    // writeFile ignores the failed folder creation, so the false comes from the open that follows.
    EXPECT_FALSE(corvel_test::writeFile(dir + "empty/below", "x"));  // a file in the way of the folder
    fs::remove_all(dir);
}

TEST(EngineOutputCapture, HoldsWhatTheEngineSaysAndGivesItBackAfterwards) {
    {
        // The inner scope ends both captures before the default outputs are checked below.
        corvel_test::LogCapture log;
        corvel_test::MessageBoxCapture boxes;
        engine::log("loaded %d files", 3);
        // The text comes first here, while Box stores the title first.
        engine::messageBox("disk full", "Error");
        EXPECT_EQ(log.lines, std::vector<std::string>{"loaded 3 files"});
        EXPECT_TRUE(log.contains("3 files"));
        EXPECT_FALSE(log.contains("4 files"));
        EXPECT_TRUE(log.hasLine("loaded 3 files"));
        EXPECT_FALSE(log.hasLine("3 files"));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Error");
        EXPECT_EQ(boxes.shown[0].text, "disk full");
    }
    ::testing::internal::CaptureStderr();
    // The captured line above had no newline; the default output adds one and goes to standard
    // error, while message boxes go to standard output.
    engine::log("after the capture");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "after the capture\n");
    ::testing::internal::CaptureStdout();
    engine::messageBox("shown", "Title");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[message box] Title: shown\n");
}

}  // namespace
