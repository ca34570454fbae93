// The pager game through the `corvel` command: replayed swipes, the
// script's request and hidden callbacks and the page events end to end.

#include <gtest/gtest.h>

#include "widgets/tests/RunGame.h"

namespace {

TEST(PagerRunner, ThreeSwipesTurnThreePagesAndFillThemOnTheWay) {
    const widgettest::GameRun run =
        widgettest::runGame(std::string(CORVEL_TEST_DIR) + "/tests/games/pager", "pager", "swipe-three-pages.txt", 100,
                            "(request|hidden|page):[0-9]+");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> expected = {"request:0", "request:1", "page:1",    "request:2", "request:3",
                                               "page:2",    "request:4", "page:3",    "request:5", "hidden:0"};
    EXPECT_EQ(run.lines, expected) << run.output;
}

}  // namespace
