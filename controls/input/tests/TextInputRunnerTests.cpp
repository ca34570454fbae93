// Text entry through the `corvel` command: clicks and the scripted
// text-entry dialog ('FRAME text'), typing on the soft keyboard ('FRAME
// type', 'FRAME backspace') and the keyboard's height (--keyboard-height).

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/CorvelProcess.h"
#include "testsupport/GameCopy.h"

namespace fs = std::filesystem;

namespace {

TEST(TextInputRunner, DialogAnswersKeyboardTypingAndKeyboardEvents) {
    const fs::path work = fs::path(CORVEL_BINARY_DIR) / "test-work" / "controls" / "typing";
    fs::remove_all(work);
    fs::create_directories(work / "data");
    corvel_test::copyGame(fs::path(CORVEL_TEST_DIR) / "tests" / "games" / "typing", work / "game");

    const corvel_test::RunResult run = corvel_test::runCorvel(
        {"run", (work / "game").string(), "--headless", "--print", "--strict", "--size", "720x480", "--frames", "24",
         "--keyboard-height", "216", "--data", (work / "data").string(), "--input",
         (work / "game" / "type-into-the-boxes.txt").string()},
        corvel_test::CapturedOutput::kStandardOutputOnly);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> lines;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos && colon < 7 && line.rfind("screenshot", 0) != 0) lines.push_back(line);
    }
    const std::vector<std::string> expected = {
        "name:", "pass: mask:",
        "name:Ann Lee",
        "pass:abc mask:\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F",
        // Touching the field shows the keyboard: its top edge is 216 up.
        "kb:WILL_SHOW=216", "kb:DID_SHOW=216",
        "insert:h\xC3\xA9", "insert:hllo",
        // Letting it go moves a raised layout back down.
        "kb:WILL_HIDE=-216", "kb:DID_HIDE=-216",
    };
    EXPECT_EQ(lines, expected) << run.output;
}

}  // namespace
