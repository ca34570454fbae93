// The card carousel game through the `corvel` command: five replayed
// swipes go round four cards.

#include <gtest/gtest.h>

#include "widgets/tests/RunGame.h"

namespace {

TEST(CardRunner, FiveSwipesGoRoundFourCards) {
    const widgettest::GameRun run = widgettest::runGame(std::string(CORVEL_TEST_DIR) + "/tests/games/carousel",
                                                        "carousel", "swipes.txt", 180, "selected:.*");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> expected = {"selected:1", "selected:2", "selected:3", "selected:0",
                                               "selected:1"};
    EXPECT_EQ(run.lines, expected) << run.output;
}

}  // namespace
