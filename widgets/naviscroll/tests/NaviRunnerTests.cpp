// The navigation game through the `corvel` command: two script tables kept
// in step by the controller, a replayed tap on a tab and a swipe of the pages.

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/TempDir.h"
#include "widgets/tests/RowCellLibrary.h"
#include "widgets/tests/RunGame.h"

namespace fs = std::filesystem;

namespace {

TEST(NaviRunner, ATabTurnsThePagesAndThePagesMoveTheTabs) {
    const std::string game = corvel_test::makeTempDir("navi-game") + "navi";
    fs::copy(std::string(CORVEL_TEST_DIR) + "/tests/games/navi", game, fs::copy_options::recursive);
    ASSERT_TRUE(widgettest::writeRowCellLibrary(game));

    const widgettest::GameRun run = widgettest::runGame(game, "navi", "taps.txt", 80, "(navi|content):[0-9]+");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The tab shows page 2; the swipe turns to page 3, and the strip brings tab 3 in.
    const std::vector<std::string> expected = {"content:2", "content:3", "navi:1"};
    EXPECT_EQ(run.lines, expected) << run.output;
}

}  // namespace
