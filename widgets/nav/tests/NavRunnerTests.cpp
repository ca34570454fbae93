// The pages game through the `corvel` command: replayed taps turn the
// stack view, a replayed drag moves the row slider.

#include <gtest/gtest.h>

#include "widgets/tests/RunGame.h"

namespace {

TEST(NavRunner, TapsTurnPagesAndADragMovesTheRow) {
    const widgettest::GameRun run = widgettest::runGame(std::string(CORVEL_TEST_DIR) + "/tests/games/pages", "pages",
                                                        "turn-and-drag.txt", 20, "(shown|row):.*");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 160 frame pixels are 120 design points.
    const std::vector<std::string> expected = {"shown:1", "shown:2", "row:-120"};
    EXPECT_EQ(run.lines, expected) << run.output;
}

}  // namespace
