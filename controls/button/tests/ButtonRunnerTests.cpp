// Buttons in a game under `corvel run --headless` (tests/games/buttons):
// made from a movie clip library by script, pressed by the replay in
// press.txt, watched frame by frame by the script (looks, clicks, roll-ins,
// helper and hold calls). The test writes the library and its sheet image
// into a copy of the tree and checks the last frame's pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/base/RefPtr.h"
#include "engine/textures/Image.h"
#include "movieclip/tests/AnimationFileWriter.h"
#include "testsupport/CorvelProcess.h"
#include "testsupport/GameCopy.h"
#include "testsupport/PngImage.h"
#include "testsupport/WholeFile.h"

namespace fs = std::filesystem;
using namespace movieclip_test;

namespace {

// 32x8: the frames red, green, blue and yellow, 8x8 each.
void writeSheetImage(const fs::path& path) {
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    std::vector<uint8_t> rgba(32 * 8 * 4);
    for (int i = 0; i < 32 * 8; ++i) {
        const uint8_t* c = colours[(i % 32) / 8];
        for (int k = 0; k < 3; ++k) rgba[i * 4 + k] = c[k];
        rgba[i * 4 + 3] = 255;
    }
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    image->initWithRGBA(32, 8, std::move(rgba), true);
    ASSERT_TRUE(image->saveToPNG(path.string(), true));
}

// An 8x8 frame drawn 64x64 around the symbol's origin.
ElementDesc part(const std::string& frame, const std::string& name) {
    ElementDesc e = bitmapElement(frame, {0, 0});
    e.attrs.push_back({"scaleValue", engine::Point(8, 8)});
    if (!name.empty()) e.attrs.push_back({"instanceName", name});
    return e;
}

SymbolDesc symbol(const std::string& name, std::vector<ElementDesc> elements) {
    SymbolDesc s;
    s.name = name;
    s.frames = 2;
    LayerDesc layer;
    layer.frames = 2;
    KeyFrameDesc key;
    key.elements = std::move(elements);
    layer.keyFrames = {key};
    s.layers = {layer};
    return s;
}

FileDesc buttonsLibrary() {
    FileDesc f;
    f.symbols = {
        symbol("plain", {part("red.png", "")}),
        symbol("twoParts", {part("red.png", "normal"), part("green.png", "down")}),
        symbol("allParts", {part("red.png", "normal"), part("green.png", "down"), part("yellow.png", "select"),
                            part("blue.png", "grey")}),
        // A button element (kind 7) of the two-part symbol.
        symbol("panel", {{{{"type", 7},
                           {"libName", std::string("twoParts")},
                           {"position", engine::Point(0, 0)},
                           {"instanceName", std::string("ok")}}}}),
    };
    return f;
}

std::vector<std::string> buttonLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("btn:", 0) == 0) lines.push_back(line.substr(4));
    return lines;
}

TEST(ButtonGame, ReplayedTouchesDriveStatusesHelpersAndHolds) {
    const fs::path work = fs::path(CORVEL_BINARY_DIR) / "test-work" / "controls" / "buttons";
    fs::remove_all(work);
    fs::create_directories(work / "data");
    const fs::path tree = work / "game";
    corvel_test::copyGame(fs::path(CORVEL_TEST_DIR) / "tests" / "games" / "buttons", tree);
    writeSheetImage(tree / "asset/sheets/ui.png");
    const std::vector<uint8_t> bytes = writeBobj(buttonsLibrary());
    ASSERT_TRUE(
        corvel_test::writeFile((tree / "asset/anim/buttons.bobj").string(), std::string(bytes.begin(), bytes.end())));
    const fs::path shot = work / "last.png";

    const corvel_test::RunResult run = corvel_test::runCorvel(
        {"run", tree.string(), "--headless", "--print", "--strict", "--size", "720x480", "--frames", "140", "--data",
         (work / "data").string(), "--input", (tree / "press.txt").string(), "--screenshot", shot.string()},
        corvel_test::CapturedOutput::kStandardOutputOnly);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // "look NAME status parts red saturation"; frames count from 0.
    const std::vector<std::string> expected = {
        // Made by name through the factory, create, new + init, node; the panel's
        // button element is a button too.
        "0 info new -1 init true 1",
        "0 info TvBaseButton TvBaseButton playing false mask true",
        "0 info names 7 dark helpers true true",
        "0 look D 1 - 255 1",
        "0 look P 1 normal 255 1",
        "0 look F 1 normal 255 1",
        "0 look L 1 - 255 1",
        "0 look H 1 - 255 1",
        "0 look ok 1 normal 255 1",
        // D: pressed, rolled off, back on, lifted.
        "2 look D 2 - 210 1",
        "4 look D 1 - 255 1",
        "6 rollin D",
        "6 look D 2 - 210 1",
        "8 click D",
        "8 look D 1 - 255 1",
        // P's parts; selected F takes no press, rolls or release, yet clicks.
        "10 look P 2 down 255 1",
        "12 click P",
        "12 look P 1 normal 255 1",
        "13 look F 3 select 255 1",
        "16 rollin F",
        "17 click F",
        // P selected while pressed, then unselected: a finger rolling in from
        // the pad reaches it and presses nothing.
        "20 look P 2 down 255 1",
        "21 look P 3 down 255 1",
        "22 click P",
        "23 look P 1 normal 255 1",
        "25 rollin P",
        // D switched off while pressed pops up; rolls do nothing. Enabled twice,
        // switched off once: deaf (36).
        "30 look D 2 - 210 1",
        "31 look D 1 - 255 1",
        "33 rollin D",
        "34 click D",
        "37 click D",
        // Disabled: P loses its saturation, F shows its grey part in full colour.
        "40 look P 4 normal 255 0",
        "40 look F 4 grey 255 1",
        "42 click P",
        "44 info disabled unselect 4",
        "44 info disabled select 3 enable false",
        "44 info enabled again 3 enable true",
        "44 look P 3 down 255 1",
        "47 look P 1 normal 255 1",
        "48 look P 2 down 255 1",
        "49 click P",
        "49 look P 1 normal 255 1",
        // All touch off: only L (touch anyway) follows, through the script helper;
        // the swapped-order helper; no helper (59).
        "52 click D",
        "53 lua 2 owner",
        "53 look L 2 - 255 1",
        "54 lua 1 owner",
        "54 click L",
        "54 look L 1 - 255 1",
        "56 lua 2 swapped",
        "56 look L 2 - 255 1",
        "57 lua 1 swapped",
        "57 click L",
        "57 look L 1 - 255 1",
        "59 look L 2 - 255 1",
        "60 click L",
        "60 look L 1 - 255 1",
        // Reset of the current button; a cancelled press.
        "61 look D 2 - 210 1",
        "62 look D 1 - 255 1",
        "63 click D",
        "64 look D 2 - 210 1",
        "65 look D 1 - 255 1",
        // Holds: first call 6 frames into the press, then every 3; rolling off
        // stops them, rolling back restarts the first delay.
        "70 look H 2 - 210 1",
        "76 hold H",
        "79 hold H",
        "82 hold H",
        "85 look H 1 - 255 1",
        "87 rollin H",
        "87 look H 2 - 210 1",
        "93 hold H",
        "96 hold H",
        "97 click H",
        "97 look H 1 - 255 1",
        // No delay: every frame while held, none before the finger comes (100-104);
        // cancelled (110): none.
        "105 look H 2 - 210 1",
        "105 hold H every frame",
        "106 hold H every frame",
        "107 hold H every frame",
        "108 click H",
        "108 look H 1 - 255 1",
        "112 look H 2 - 210 1",
        "115 click H",
        "115 look H 1 - 255 1",
        // The panel's button, tapped dead on its centre, the panel's origin (the
        // panel, of no size, does not take the touch); with its "down" part
        // taken away (118) nothing of it shows while pressed, so that release
        // is no click on it.
        "116 look ok 2 down 255 1",
        "117 click ok",
        "117 look ok 1 normal 255 1",
        "120 look ok 2 - 255 1",
        "121 look ok 1 normal 255 1",
        // Set up for the last frame.
        "125 look P 4 normal 255 0",
        "130 look D 2 - 210 1",
    };
    EXPECT_EQ(buttonLines(run.output), expected) << run.output;

    // The last frame: D held (dark), P disabled without a "grey" part (no
    // saturation), F disabled with one (its blue part at full colour), L
    // untouched.
    corvel_test::Image image;
    ASSERT_TRUE(corvel_test::readPng(shot.string(), image));
    auto rgb = [&](int x, int y) {
        const unsigned char* p = image.at(x, y);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(rgb(110, 110), (std::vector<int>{210, 0, 0}));
    const std::vector<int> grey = rgb(260, 110);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    EXPECT_GT(grey[0], 20);
    EXPECT_LT(grey[0], 200);
    EXPECT_EQ(rgb(410, 110), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(rgb(560, 110), (std::vector<int>{255, 0, 0}));
}

}  // namespace
