// The demo game as players get it: packed (encrypted and compressed) and
// run in release mode, tapped through the input replay.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testsupport/CorvelProcess.h"
#include "testsupport/PngImage.h"

namespace fs = std::filesystem;

namespace {

// Neighbouring channels may differ by at most 7, so 100, 107, 114 still passes. The bytes promote
// to int, so a negative difference reaches abs intact.
bool isGrey(const unsigned char* p) { return std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8; }

TEST(DemoGame, PackedReleaseRunTurnsTheTappedCardGreyAndHearsTheLifecycle) {
    const fs::path work = fs::path(CORVEL_BINARY_DIR) / "test-work" / "demo";
    // Clears what an earlier run left, so a stale package or screenshot cannot satisfy the checks
    // below.
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path demo = fs::path(CORVEL_SOURCE_DIR) / "examples" / "demo";

    auto pack = corvel_test::runCorvel({"pack", demo.string(), (work / "release").string(), "--encrypt", "--compress"});
    ASSERT_EQ(pack.exitCode, 0) << pack.output;

    const std::string shot = (work / "demo.png").string();
    auto run = corvel_test::runCorvel({"run", (work / "release").string(), "--headless", "--strict", "--print",
                                      "--frames", "40", "--data", (work / "data").string(), "--input",
                                      (demo / "tests" / "tap-green-card.txt").string(), "--screenshot", shot});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("demo: green grey"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("demo: red"), std::string::npos) << run.output;
    // The foreground search starts at this position, so it proves the order of the two lines and
    // not just their presence.
    const size_t background = run.output.find("demo: background");
    ASSERT_NE(background, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("demo: foreground", background), std::string::npos) << run.output;

    corvel_test::Image image;
    ASSERT_TRUE(corvel_test::readPng(shot, image));
    ASSERT_EQ(image.width, 960);
    ASSERT_EQ(image.height, 640);
    // The samples lie 300 pixels apart at half height, and the size assertions above keep them
    // inside the image.
    const unsigned char* red = image.at(180, 320);
    const unsigned char* green = image.at(480, 320);
    const unsigned char* blue = image.at(780, 320);
    EXPECT_TRUE(isGrey(green)) << int(green[0]) << "," << int(green[1]) << "," << int(green[2]);
    // The untapped cards must still show a strong colour, which rules out the whole scene having
    // turned grey.
    EXPECT_GT(red[0], red[1] + 100);
    EXPECT_GT(blue[2], blue[0] + 100);
}

}  // namespace
