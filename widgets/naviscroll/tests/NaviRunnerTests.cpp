// The navigation game through the `corvel` command: two script tables kept
// in step by the controller, a replayed tap on a tab and a swipe of the pages.

#include <gtest/gtest.h>

#include <filesystem>

#include "movieclip/tests/AnimationFileWriter.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"
#include "widgets/tests/RunGame.h"

namespace fs = std::filesystem;

namespace {

std::string plistIndex(const std::string& fileKey, const std::vector<std::string>& symbols) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>" + fileKey +
                    "</key><dict><key>libItems</key><array>";
    for (const auto& name : symbols) s += "<string>" + name + "</string>";
    return s + "</array><key>globalItems</key><array/></dict></dict></plist>\n";
}

TEST(NaviRunner, ATabTurnsThePagesAndThePagesMoveTheTabs) {
    const std::string game = corvel_test::makeTempDir("navi-game") + "navi";
    fs::copy(std::string(CORVEL_TEST_DIR) + "/tests/games/navi", game, fs::copy_options::recursive);
    fs::create_directories(game + "/asset/lib");
    movieclip_test::FileDesc library;
    movieclip_test::SymbolDesc cell;
    cell.name = "RowCell";
    cell.single = true;
    library.symbols = {cell};
    const std::vector<uint8_t> bytes = movieclip_test::writeBobj(library);
    ASSERT_TRUE(corvel_test::writeFile(game + "/asset/lib/cells.bobj", std::string(bytes.begin(), bytes.end())));
    ASSERT_TRUE(corvel_test::writeFile(game + "/asset/lib/symbols.plist", plistIndex("cells", {"RowCell"})));
    ASSERT_TRUE(corvel_test::writeFile(game + "/asset/lib/textures.plist", plistIndex("sheet", {})));

    const widgettest::GameRun run = widgettest::runGame(game, "navi", "taps.txt", 80, "(navi|content):[0-9]+");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The tab shows page 2; the swipe turns to page 3, and the strip brings tab 3 in.
    const std::vector<std::string> expected = {"content:2", "content:3", "navi:1"};
    EXPECT_EQ(run.lines, expected) << run.output;
}

}  // namespace
