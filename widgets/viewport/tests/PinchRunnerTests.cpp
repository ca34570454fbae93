// The pinch game through the `corvel` command: two replayed fingers zoom
// the view port and each pinch end snaps to the nearer bound.

#include <gtest/gtest.h>

#include "widgets/tests/RunGame.h"

namespace {

TEST(PinchRunner, TwoPinchesSnapToTheNearerBound) {
    const widgettest::GameRun run = widgettest::runGame(std::string(CORVEL_TEST_DIR) + "/tests/games/pinch", "pinch",
                                                        "pinch-out-twice.txt", 24, "(scale|map):.*");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> expected = {
        // Each finger's release is heard; the pinch ends with the first.
        "scale:1.15", "scale:1.30", "map:0,0", "scale:1.00", "map:0,0",
        "scale:1.15", "scale:1.30", "scale:1.45", "scale:1.60", "map:0,0", "scale:2.00", "map:0,0",
    };
    EXPECT_EQ(run.lines, expected) << run.output;
}

}  // namespace
