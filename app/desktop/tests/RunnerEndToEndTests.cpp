// The `corvel` command run as a game programmer runs it: small game trees
// from tests/games, headless, checking exit codes, printed text and pixels.

#include <gtest/gtest.h>

#include "testsupport/CorvelProcess.h"
#include "testsupport/PngImage.h"
#include "testsupport/WholeFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using corvel_test::readPng;
using corvel_test::runCorvel;
using corvel_test::RunResult;

// Gives every test a directory named after it. SetUp empties it beforehand and nothing removes it
// afterwards, so the files of a failed test stay available until its next run. Test names must
// therefore stay unique within this suite.
class RunnerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_work = fs::path(CORVEL_BINARY_DIR) / "test-work" / "runner" / info->name();
        fs::remove_all(m_work);
        fs::create_directories(m_work);
    }
    std::string game(const char* name) { return (fs::path(CORVEL_TEST_DIR) / "tests" / "games" / name).string(); }
    std::string work(const char* name) { return (m_work / name).string(); }
    // Every run gets its own writable directory, so no state leaks between
    // tests or into the user's home.
    std::vector<std::string> headless(const std::string& tree, std::vector<std::string> extra) {
        // The data directory is per test, not per call: two runs within one test share it.
        std::vector<std::string> args = {"run", tree, "--headless", "--data", work("data")};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    fs::path m_work;
};

// runGame itself returns only 0, 1 or 2, so 7 can come only from the script. The 300 frames are an
// upper limit; a script that never exits would end with 0 and fail here.
TEST_F(RunnerEndToEnd, DevelopmentTreeLoadsDottedModulesAndAssetsAndExitsWithTheScriptsCode) {
    RunResult run = runCorvel(headless(game("modules"), {"--frames", "300", "--print"}));
    EXPECT_EQ(run.exitCode, 7) << run.output;
    EXPECT_NE(run.output.find("dialog:hello from ui.main.Dialog"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("asset:greetings, player"), std::string::npos) << run.output;
}

// The exit code 7 shows that the script still ran, so the missing text was discarded and not
// merely never printed.
TEST_F(RunnerEndToEnd, PrintIsDiscardedUnlessAsked) {
    RunResult run = runCorvel(headless(game("modules"), {"--frames", "300"}));
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_EQ(run.output.find("dialog:"), std::string::npos) << run.output;
}

// The run gets no encryption or compression options: inspectTree has to find both flags in the
// packed tree itself. Getting the same exit code and dialog line as the development tree shows
// that scripts survive the round trip.
TEST_F(RunnerEndToEnd, PackedEncryptedCompressedTreeRunsInReleaseMode) {
    const std::string packed = work("packed");
    RunResult pack = runCorvel({"pack", game("modules"), packed, "--encrypt", "--compress"});
    // Fatal, because the remaining steps need the packed tree.
    ASSERT_EQ(pack.exitCode, 0) << pack.output;

    // The packed script is neither plain text nor a bare zlib stream.
    const std::string bytes = corvel_test::readFile(packed + "/release/script/ui/main/Dialog.lua");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("hello from"), std::string::npos);
    // The size must be a whole number of 16-byte blocks.
    EXPECT_EQ(bytes.size() % 16, 0u);

    RunResult run = runCorvel(headless(packed, {"--frames", "300", "--print"}));
    EXPECT_EQ(run.exitCode, 7) << run.output;
    EXPECT_NE(run.output.find("dialog:hello from ui.main.Dialog"), std::string::npos) << run.output;
}

// The same failing script is run twice. Without --strict the error on tick three is only printed
// and all ten ticks run. With it, runFrames stops after the failing frame, so tick 4 must not
// appear.
TEST_F(RunnerEndToEnd, StrictTurnsAnUncaughtScriptErrorIntoAFailure) {
    RunResult lenient = runCorvel(headless(game("failing"), {"--frames", "10", "--print"}));
    EXPECT_EQ(lenient.exitCode, 0) << lenient.output;
    EXPECT_NE(lenient.output.find("boom on tick three"), std::string::npos) << lenient.output;
    EXPECT_NE(lenient.output.find("tick 10"), std::string::npos) << lenient.output;

    RunResult strict = runCorvel(headless(game("failing"), {"--frames", "10", "--print", "--strict"}));
    EXPECT_NE(strict.exitCode, 0) << strict.output;
    EXPECT_EQ(strict.output.find("tick 4"), std::string::npos) << strict.output;
}

// Five frames are loop indices 0 to 4 in runFrames, while the script counts from 1, hence "frame
// 5" present and "frame 6" absent.
TEST_F(RunnerEndToEnd, FramesAndScreenshotOfTheLastFrame) {
    const std::string shot = work("shot.png");
    RunResult run = runCorvel(headless(game("frames"), {"--frames", "5", "--size", "320x480", "--screenshot", shot, "--print"}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("frame 5"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("frame 6"), std::string::npos) << run.output;

    corvel_test::Image image;
    ASSERT_TRUE(readPng(shot, image));
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 480);
    // Green square in the lower left quarter (PNG rows run top down).
    const unsigned char* lowerLeft = image.at(40, 400);
    EXPECT_EQ(lowerLeft[0], 0);
    EXPECT_EQ(lowerLeft[1], 255);
    const unsigned char* upperRight = image.at(280, 40);
    EXPECT_EQ(upperRight[0], 255);
    EXPECT_EQ(upperRight[1], 0);
}

TEST_F(RunnerEndToEnd, BadCommandLinesAndTreesFailWithAMessage) {
    // Each row pairs a command line with the text its message must contain: the path or word at
    // fault. The row with the missing input file needs no --frames, since readRunInputs refuses
    // the file before any frame could run.
    struct Case {
        std::vector<std::string> args;
        const char* text;
    } cases[] = {
        {{"run", work("missing-tree"), "--headless", "--frames", "1"}, "missing-tree"},
        {{"run", game("frames"), "--headless", "--frames", "x"}, "--frames"},
        {{"run", game("frames"), "--headless", "--input", work("no-such-input")}, "no-such-input"},
        {{"pack", game("modules")}, "pack"},
    };
    for (const auto& c : cases) {
        RunResult run = runCorvel(c.args);
        // Non-fatal checks, so one bad row does not hide the results of the others.
        EXPECT_NE(run.exitCode, 0) << c.text;
        EXPECT_NE(run.output.find(c.text), std::string::npos) << run.output;
    }
}

}  // namespace
