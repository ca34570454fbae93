// The script table game through the `corvel` command: cells from a clip
// library the game loads, replayed taps and a drag.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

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

TEST(TableRunner, TapsSelectTheRowUnderTheFingerAndADragSelectsNothing) {
    const std::string game = corvel_test::makeTempDir("table-game") + "list";
    fs::copy(std::string(CORVEL_TEST_DIR) + "/tests/games/list", game, fs::copy_options::recursive);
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

    const widgettest::GameRun run = widgettest::runGame(game, "list", "taps.txt", 130, "(selected:.*|dragged)");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.lines.size(), 3u) << run.output;
    EXPECT_EQ(run.lines[0], "selected:0 top:0");
    EXPECT_EQ(run.lines[1], "dragged");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(run.lines[2], m, std::regex("selected:([0-9]+) top:([0-9]+)"))) << run.lines[2];
    EXPECT_EQ(m[1], m[2]);
    EXPECT_GT(std::stoi(m[1]), 2);
}

}  // namespace
