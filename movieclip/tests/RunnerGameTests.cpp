// A game under `corvel run --headless` calling every bound name of the
// movie clip libraries (tests/games/library). The test adds the binary
// animation file and the images to a copy of the tree.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/RefPtr.h"
#include "engine/textures/Image.h"
#include "movieclip/tests/AnimationFileWriter.h"
#include "testsupport/CorvelProcess.h"
#include "testsupport/WholeFile.h"

namespace fs = std::filesystem;
using namespace movieclip_test;

namespace {

// Colours each pixel by its column: x below w / 2 takes `left`, the others `right`. With w = 16,
// columns 0 to 7 are left and 8 to 15 right; an odd width gives the extra column to `right`.
void writePng(const fs::path& path, int w, int h, engine::Color4B left, engine::Color4B right) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = x < w / 2 ? left : right;
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    image->initWithRGBA(w, h, std::move(rgba), true);
    fs::create_directories(path.parent_path());
    // A failed assertion here leaves this helper but not the calling test, which records the
    // failure and carries on.
    ASSERT_TRUE(image->saveToPNG(path.string(), true));
}

}  // namespace

TEST(MovieClipGame, EveryBoundNameAnswersInTheRunner) {
    fs::path work = fs::path(CORVEL_BINARY_DIR) / "test-work" / "movieclip" / "library";
    // Starting from nothing matters twice: data from an earlier run cannot influence this one, and
    // the recursive copy below would throw on files that already exist.
    fs::remove_all(work);
    fs::create_directories(work);
    fs::path tree = work / "game";
    fs::copy(fs::path(CORVEL_TEST_DIR) / "tests" / "games" / "library", tree, fs::copy_options::recursive);
    writePng(tree / "asset/sheets/ui.png", 16, 8, {255, 0, 0, 255}, {0, 0, 255, 255});
    writePng(tree / "static/WhenCannotFindShowThis.png", 4, 4, {0, 255, 0, 255}, {0, 255, 0, 255});
    FileDesc heroes;
    for (const char* name : {"hero", "badge"}) {
        SymbolDesc s;
        s.name = name;
        s.single = true;
        s.singleKeyFrame.elements.push_back(bitmapElement("red.png", {1, 2}));
        heroes.symbols.push_back(s);
    }
    // The bytes go into the string by iterator range, so zero bytes inside the binary file are
    // kept.
    std::vector<uint8_t> bytes = writeBobj(heroes);
    corvel_test::writeFile((tree / "asset/anim/heroes.bobj").string(), std::string(bytes.begin(), bytes.end()));

    corvel_test::RunResult run = corvel_test::runCorvel(
        {"run", tree.string(), "--headless", "--data", (work / "data").string(), "--frames", "400", "--print"});
    // A zero exit code fails this test too. The closing line is checked as well as the absence of
    // failures, because a game that stopped early would print no failure either.
    EXPECT_EQ(run.exitCode, 7) << run.output;
    EXPECT_EQ(run.output.find("mc:FAIL"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("mc:done failures=0"), std::string::npos) << run.output;
}
