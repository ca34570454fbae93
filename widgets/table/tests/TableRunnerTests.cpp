// The script table game through the `corvel` command: cells from a clip
// library the game loads, replayed taps and a drag.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "testsupport/TempDir.h"
#include "widgets/tests/RowCellLibrary.h"
#include "widgets/tests/RunGame.h"

namespace fs = std::filesystem;

namespace {

TEST(TableRunner, TapsSelectTheRowUnderTheFingerAndADragSelectsNothing) {
    const std::string game = corvel_test::makeTempDir("table-game") + "list";
    fs::copy(std::string(CORVEL_TEST_DIR) + "/tests/games/list", game, fs::copy_options::recursive);
    ASSERT_TRUE(widgettest::writeRowCellLibrary(game));

    const widgettest::GameRun run = widgettest::runGame(game, "list", "taps.txt", 130, "(selected:.*|dragged)");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.lines.size(), 3u) << run.output;
    EXPECT_EQ(run.lines[0], "selected:0 top:0");
    EXPECT_EQ(run.lines[1], "dragged");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(run.lines[2], m, std::regex("selected:([0-9]+) top:([0-9]+)"))) << run.lines[2];
    EXPECT_EQ(m[1], m[2]);
    EXPECT_GT(std::stoi(m[1]), 2);
}

}  // namespace
