// A tiny game run by the `corvel` command with a touch replay: the script
// bindings, the router and the lifecycle hook end to end.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/CorvelProcess.h"
#include "testsupport/GameCopy.h"

namespace fs = std::filesystem;

namespace {

TEST(RunnerReplay, PressOnAReleaseOnBAndTheLifecycleReachTheScripts) {
    const fs::path work = fs::path(CORVEL_BINARY_DIR) / "test-work" / "events" / "tap";
    // Clears what an earlier run left, so old saved data cannot change the outcome.
    fs::remove_all(work);
    fs::create_directories(work / "data");
    corvel_test::copyGame(fs::path(CORVEL_TEST_DIR) / "tests" / "games" / "tap", work / "game");

    // The game is run from its copy, with its own data directory, so the source tree is left
    // alone.
    const corvel_test::RunResult run = corvel_test::runCorvel(
        {"run", (work / "game").string(), "--headless", "--print", "--strict", "--frames", "8", "--data",
         (work / "data").string(), "--input", (work / "game" / "press-a-release-b.txt").string()},
        corvel_test::CapturedOutput::kStandardOutputOnly);
    const std::string& output = run.output;
    ASSERT_EQ(run.exitCode, 0) << output;
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        // Keeps only lines with a colon and no space: "A:DOWN" stays, while something like "note:
        // ready" is dropped.
        if (line.find(':') != std::string::npos && line.find(' ') == std::string::npos) lines.push_back(line);
    }
    // In order: the press on A, the move onto B, the release there, then the lifecycle. R alone
    // gets CLICK, being the only node under both the press and the release. Scripts print
    // MOVE_ROLL_OUT where the C++ tests log ROLL_OUT.
    const std::vector<std::string> expected = {
        "A:DOWN", "R:DOWN",
        "A:MOVE_ROLL_OUT", "B:MOVE_ROLL_IN", "R:MOVE_SENSITIVE", "B:MOVE_ROLL", "R:MOVE_ROLL", "A:MOVE", "R:MOVE",
        "B:UP", "R:UP", "A:UP_ANYWAY", "R:UP_ANYWAY", "R:CLICK",
        "A:CLICK_ANYWAY", "A:CLICK_ACCURATE", "R:CLICK_ANYWAY", "R:CLICK_ACCURATE",
        "app:ENTER_BACKGROUND", "app:ENTER_FOREGROUND",
    };
    EXPECT_EQ(lines, expected) << output;
}

}  // namespace
