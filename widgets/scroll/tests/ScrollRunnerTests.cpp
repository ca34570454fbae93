// The paged scroll view game through the `corvel` command: replayed swipes
// and a tap, the page events end to end.

#include <gtest/gtest.h>

#include "widgets/tests/RunGame.h"

namespace {

TEST(ScrollRunner, SwipesTurnPagesBothWaysAndATapTurnsNone) {
    const widgettest::GameRun run = widgettest::runGame(std::string(CORVEL_TEST_DIR) + "/tests/games/pages", "pages",
                                                        "swipes.txt", 120, "(page:-?[0-9]+|tap)");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> expected = {"page:-300", "page:-600", "tap", "page:-300"};
    EXPECT_EQ(run.lines, expected) << run.output;
}

}  // namespace
