// Movie clips in a game under `corvel run --headless` (tests/games/clips):
// script frame and end callbacks through the real bridge, and a replayed
// tap on a bitmap element. The test adds the animation file and the sheet
// image to a copy of the tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/base/RefPtr.h"
#include "engine/textures/Image.h"
#include "movieclip/tests/AnimationFileWriter.h"
#include "testsupport/CorvelProcess.h"
#include "testsupport/GameCopy.h"
#include "testsupport/WholeFile.h"

namespace fs = std::filesystem;
using namespace movieclip_test;

namespace {

// Makes a 16 x 8 opaque sheet whose left half is red and right half blue. i % 16 is the column, so
// pixel 7 is red, 8 is blue and 16 starts the next row with red. ASSERT_TRUE leaves just this
// helper when it fails; the calling test goes on.
void writeSheetImage(const fs::path& path) {
    std::vector<uint8_t> rgba(16 * 8 * 4);
    for (int i = 0; i < 16 * 8; ++i) {
        const bool red = i % 16 < 8;
        rgba[i * 4] = red ? 255 : 0;
        rgba[i * 4 + 2] = red ? 0 : 255;
        rgba[i * 4 + 3] = 255;
    }
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    image->initWithRGBA(16, 8, std::move(rgba), true);
    ASSERT_TRUE(image->saveToPNG(path.string(), true));
}

// Takes the element by value, so the one passed in stays as it is. The new attributes come after
// the existing ones, which is also their order in JSON.
ElementDesc with(ElementDesc e, std::vector<std::pair<std::string, AttrValue>> more) {
    for (auto& m : more) e.attrs.push_back(m);
    return e;
}

// walker: 10 frames. Top layer: the particle element over the body bitmap
// (64 x 64 points around (100, 100)) and a second one at (300, 100);
// middle: "blue.png" tweened from (400, 300) to (600, 300); bottom: the
// nested spinner (3 frames).
FileDesc clipsLibrary() {
    FileDesc f;
    SymbolDesc walker;
    walker.name = "walker";
    walker.frames = 10;
    LayerDesc top;
    top.frames = 10;
    KeyFrameDesc k;
    k.elements.push_back({{{"type", 11},
                           {"libName", std::string("fx")},
                           {"position", engine::Point(100, 100)},
                           {"particle", std::string("spark")}}});
    k.elements.push_back({{{"type", 11},
                           {"libName", std::string("fx")},
                           {"position", engine::Point(300, 100)},
                           {"particle", std::string("spark")}}});
    // Pushed after the two particle elements of the same key frame, and therefore below them. The
    // instance name is what the click line of the test reports as its origin.
    k.elements.push_back(with(bitmapElement("red.png", {100, 100}),
                              {{"instanceName", std::string("body")}, {"scaleValue", engine::Point(8, 8)}}));
    top.keyFrames = {k};
    LayerDesc middle;
    middle.frames = 10;
    KeyFrameDesc m0, m9;
    // The motion ends on frame 9, where m9 starts; this is the last of the 10 frames, counted from
    // 0.
    m0.motionEnd = 9;
    m0.elements.push_back(bitmapElement("blue.png", {400, 300}));
    m9.start = 9;
    m9.elements.push_back(bitmapElement("blue.png", {600, 300}));
    middle.keyFrames = {m0, m9};
    LayerDesc bottom;
    bottom.frames = 10;
    KeyFrameDesc b0;
    b0.elements.push_back({{{"type", 5},
                            {"libName", std::string("spinner")},
                            {"position", engine::Point(500, 200)},
                            {"instanceName", std::string("spin")}}});
    bottom.keyFrames = {b0};
    walker.layers = {top, middle, bottom};
    SymbolDesc spinner;
    spinner.name = "spinner";
    spinner.frames = 3;
    LayerDesc only;
    only.frames = 3;
    KeyFrameDesc s0;
    s0.elements.push_back(bitmapElement("red.png", {0, 0}));
    only.keyFrames = {s0};
    spinner.layers = {only};
    // walker names spinner before spinner is defined, so the file also covers a reference to a
    // later symbol.
    f.symbols = {walker, spinner};
    return f;
}

// Picks the output lines that start with "clip:" and cuts off those five characters, keeping their
// order. rfind with position 0 tests the start of the line alone, so the word further along does
// not count.
std::vector<std::string> clipLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("clip:", 0) == 0) lines.push_back(line.substr(5));
    return lines;
}

// Runs the game as a separate process on a private copy of its tree and compares what its script
// printed. The sheet and the animation must be in the copy before the run starts.
TEST(ClipGame, ScriptCallbacksAndATapOnABitmapElement) {
    const fs::path work = fs::path(CORVEL_BINARY_DIR) / "test-work" / "movieclip" / "clips";
    // Removes what an earlier run left, including its data directory, so saved state cannot change
    // the result.
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path tree = work / "game";
    corvel_test::copyGame(fs::path(CORVEL_TEST_DIR) / "tests" / "games" / "clips", tree);
    writeSheetImage(tree / "asset/sheets/ui.png");
    const std::vector<uint8_t> bytes = writeBobj(clipsLibrary());
    // The string is built from a range, not from a C string, because binary data has zero bytes
    // that would end it early.
    ASSERT_TRUE(
        corvel_test::writeFile((tree / "asset/anim/clips.bobj").string(), std::string(bytes.begin(), bytes.end())));

    const corvel_test::RunResult run =
        corvel_test::runCorvel({"run", tree.string(), "--headless", "--print", "--strict", "--frames", "200", "--data",
                                (work / "data").string(), "--input", (tree / "tap.txt").string()},
                               corvel_test::CapturedOutput::kStandardOutputOnly);
    // Checked before the lines, so a run that ended in another way stops here and shows its output
    // instead of a long list of differences.
    ASSERT_EQ(run.exitCode, 7) << run.output;
    // The whole list is compared, so order and number matter: an additional "clip:" line fails the
    // test just as a lost one does.
    const std::vector<std::string> expected = {
        "made TvMovieClip frames=10 playing=true",
        "nested true button nil",
        "new init=true frames=3",
        "still TvSimpleSprite idx=4/-1 id=77 lib=walker parent=true",
        "effects dissolve=true shatter=true tracker=true no sprite=nil",
        "click simple=true origin=body",
        "frame3 TvMovieClip at 3",
        "end owner round 1",
        "frame3 TvMovieClip at 3",
        "end owner round 2",
        "stopped playing=false at 0",
    };
    EXPECT_EQ(clipLines(run.output), expected) << run.output;
    // This text is searched for in the complete output, since it is not among the expected clip
    // lines.
    EXPECT_NE(run.output.find("drop:at 1 on stage false"), std::string::npos) << run.output;
}

}  // namespace
