// The symbol library over real index and animation files: lazy loading,
// index merges, retries, global items, the small-key names.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/containers/PlistValue.h"
#include "movieclip/factory/TvMovieClipFactory.h"
#include "movieclip/lib/LoadInfoLib.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/lib/TvMovieClipSymbolFileInfo.h"
#include "movieclip/lib/TvTextureInfoLib.h"
#include "movieclip/tests/AnimationFileWriter.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

using namespace tavrin;
using namespace movieclip_test;
using corvel_test::writeFile;
using engine::PlistValue;

namespace {

// Describes an animation file with one single-key-frame symbol per name, each holding one bitmap
// element. The names decide what the written file really defines, which a test may let differ from
// what its index claims.
FileDesc library(std::vector<std::string> names, const std::string& frame = "f.png") {
    FileDesc f;
    for (const std::string& name : names) {
        SymbolDesc s;
        s.name = name;
        s.single = true;
        s.singleKeyFrame.elements.push_back(bitmapElement(frame, {0, 0}));
        f.symbols.push_back(s);
    }
    return f;
}

// Builds an index that maps each file key to its libItems and globalItems. The same globals list
// goes into every entry, so with two files both of them list all the global items.
PlistValue symbolIndex(std::vector<std::pair<std::string, std::vector<std::string>>> files,
                       std::vector<std::string> globals = {}) {
    PlistValue index = PlistValue::dict();
    for (auto& [key, names] : files) {
        PlistValue entry = PlistValue::dict();
        PlistValue items = PlistValue::array();
        for (auto& n : names) items.push(n);
        entry.set("libItems", items);
        PlistValue g = PlistValue::array();
        for (auto& n : globals) g.push(n);
        entry.set("globalItems", g);
        index.set(key, entry);
    }
    return index;
}

// Points the static settings of the library at a fresh directory for each test and resets them
// afterwards, because statics and shared instances would otherwise carry over into the next test.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = corvel_test::makeTempDir("movieclip_lib");
        // The directory serves as a bare prefix to which file keys are appended without a
        // separator, so it has to end in one for the files to land inside it.
        TvMovieClipInfoLib::animFileUrlPreStr = dir;
        // With no extension, the stored file name is just the prefix plus the file key. The ending
        // on disk, .bobj or .json, goes with the binary switch.
        TvMovieClipInfoLib::animFileExtensionStr = "";
        TvMovieClipInfoLib::setIsUseBinary(true);
        TvMovieClipInfoLib::smallKeyMap().clear();
    }
    void TearDown() override {
        TvMovieClipInfoLib::animFileUrlPreStr.clear();
        TvMovieClipInfoLib::setIsUseBinary(true);
        TvMovieClipInfoLib::smallKeyMap().clear();
        // The shared libraries outlive a test; without this they would keep index entries that
        // point into the directory removed next.
        LoadInfoLib::clearInfoLib();
        std::filesystem::remove_all(dir);
    }
    // Writes the file for a key, replacing an earlier one. Tests call it after merging the index
    // to let a file turn up late or change its content.
    void writeBobjFile(const std::string& key, const FileDesc& f) {
        auto bytes = writeBobj(f);
        writeFile(dir + key + ".bobj", std::string(bytes.begin(), bytes.end()));
    }
    std::string dir;
};

}  // namespace

TEST_F(LibraryTest, SymbolsLoadLazilyFromTheFileTheIndexNames) {
    TvMovieClipInfoLib lib;
    // The index can be merged before the files exist, since a file is needed only when one of its
    // symbols is requested.
    lib.getSymbolFileInfo()->mergeIndex(symbolIndex({{"heroes", {"hero", "villain"}}, {"props", {"box"}}}));
    writeBobjFile("heroes", library({"hero", "villain"}));
    writeBobjFile("props", library({"box"}));

    EXPECT_FALSE(lib.isSymbolInfoExist("hero"));
    // This request reads the whole of "heroes", so villain arrives with hero while box in "props"
    // stays unloaded.
    TvMovieClipSymbolInfo* hero = lib.getOneSymbolInfo("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(lib.isSymbolInfoExist("villain"));  // same file
    EXPECT_FALSE(lib.isSymbolInfoExist("box"));
    // A second request returns the same object, so the file is not parsed into a new one. A name
    // missing from the index gives null.
    EXPECT_EQ(lib.getOneSymbolInfo("hero"), hero);
    EXPECT_EQ(lib.getOneSymbolInfo("unknown"), nullptr);
    int heroId = 0;
    ASSERT_TRUE(lib.getLibNameStringToInt()->getInt("hero", &heroId));
    // Symbol names are numbered above kSymbolNameStart, and the number finds the same object as
    // the name does.
    EXPECT_GT(heroId, TvMovieClipInfoLib::kSymbolNameStart);
    EXPECT_EQ(lib.getOneSymbolInfo(heroId), hero);

    // Clearing drops the loaded symbols but keeps the index and the name numbers: heroId can still
    // be asked about, and the next request by name loads the file anew.
    lib.clearInfo();
    EXPECT_FALSE(lib.isSymbolInfoExist(heroId));
    EXPECT_NE(lib.getOneSymbolInfo("hero"), nullptr);  // loaded again
}

TEST_F(LibraryTest, JsonFilesWhenTheBinarySwitchIsOff) {
    TvMovieClipInfoLib::setIsUseBinary(false);
    TvMovieClipInfoLib lib;
    lib.getSymbolFileInfo()->mergeIndex(symbolIndex({{"heroes", {"hero"}}}));
    // Only a .json file exists here, so a symbol can be found only if the switch made the library
    // read JSON.
    writeFile(dir + "heroes.json", writeJson(library({"hero"})));
    EXPECT_NE(lib.getOneSymbolInfo("hero"), nullptr);
}

TEST_F(LibraryTest, FailedLoadsAreRetriedAndUndefinedSymbolsAreNotReread) {
    TvMovieClipInfoLib lib;
    lib.getSymbolFileInfo()->mergeIndex(symbolIndex({{"later", {"a"}}, {"partial", {"b", "c"}}}));
    EXPECT_EQ(lib.getOneSymbolInfo("a"), nullptr);  // no file yet
    // A failed load is not remembered as done, so each request tries again until the file is
    // there.
    EXPECT_EQ(lib.getOneSymbolInfo("a"), nullptr);
    writeBobjFile("later", library({"a"}));
    EXPECT_NE(lib.getOneSymbolInfo("a"), nullptr);  // tried again, now there

    // "partial" defines b but not c: asking for c does not read it again.
    writeBobjFile("partial", library({"b"}));
    // This request reads "partial", and from then on the file counts as read. The rewritten
    // version with c therefore stays unseen until clearInfo forgets that.
    EXPECT_EQ(lib.getOneSymbolInfo("c"), nullptr);
    writeBobjFile("partial", library({"b", "c"}));
    EXPECT_EQ(lib.getOneSymbolInfo("c"), nullptr);
    lib.clearInfo();
    EXPECT_NE(lib.getOneSymbolInfo("c"), nullptr);
}

TEST_F(LibraryTest, LaterIndexEntriesWinAndGlobalItemsFollowTheirFile) {
    // The object under test is local but numbers its names through the shared library's
    // dictionary, which is why the ids fetched from the shared instance below fit it.
    TvMovieClipSymbolFileInfo info(TvMovieClipInfoLib::instance()->getLibNameStringToInt());
    info.mergeIndex(symbolIndex({{"one", {"s", "g1"}}, {"two", {"g2"}}}, {"g1", "g2"}));
    // The second merge moves s from "one" to "three". Entries it does not mention, such as g1 in
    // "one", stay as they were.
    info.mergeIndex(symbolIndex({{"three", {"s"}}}));
    int s = 0, g1 = 0;
    TvMovieClipInfoLib::instance()->getLibNameStringToInt()->getInt("s", &s);
    TvMovieClipInfoLib::instance()->getLibNameStringToInt()->getInt("g1", &g1);
    ASSERT_NE(info.getFileNameFromSymbol(s), nullptr);
    EXPECT_EQ(info.getFileNameFromSymbol(s)->getString(), dir + "three");

    std::vector<TvResFileNameStr*> files;
    info.getFileNamesFromSymbolWithGlobalSymbol(g1, files);
    // The symbol's own file comes first, then the file of each global item listed by that file: g1
    // itself gives "one", then g1 gives "one" again and g2 gives "two". Duplicates are kept, so a
    // caller has to cope with the same file twice.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0]->getString(), dir + "one");
    EXPECT_EQ(files[1]->getString(), dir + "one");  // g1 lives in "one"
    EXPECT_EQ(files[2]->getString(), dir + "two");
    files.clear();
    info.getFileNamesFromSymbolWithGlobalSymbol(424242, files);
    EXPECT_TRUE(files.empty());
}

TEST_F(LibraryTest, IndexMemberNamesGoThroughTheSmallKeyMapButFileKeysDoNot) {
    // A configuration giving names 0 and 1: the index then writes "0" for
    // "libItems"; the file key "1" stays a file key.
    ASSERT_TRUE(TvMovieClipInfoLib::smallKeyMap().loadFromText(R"({"libItems":0,"globalItems":1})"));
    PlistValue index = PlistValue::dict();
    PlistValue entry = PlistValue::dict();
    PlistValue items = PlistValue::array();
    items.push("hero");
    entry.set("0", items);
    // If file keys were mapped as well, "1" would be taken for globalItems and the file name would
    // no longer end in 1.
    index.set("1", entry);
    TvMovieClipInfoLib lib;
    lib.getSymbolFileInfo()->mergeIndex(index);
    int id = 0;
    ASSERT_TRUE(lib.getLibNameStringToInt()->getInt("hero", &id));
    ASSERT_NE(lib.getSymbolFileInfo()->getFileNameFromSymbol(id), nullptr);
    EXPECT_EQ(lib.getSymbolFileInfo()->getFileNameFromSymbol(id)->getString(), dir + "1");
}

TEST_F(LibraryTest, LoadInfoLibReadsIndexFilesAndCheckExistKnowsSymbolsAndFrames) {
    ASSERT_TRUE(engine::writePlistFile(symbolIndex({{"heroes", {"hero"}}}), dir + "symbols.plist"));
    PlistValue textures = PlistValue::dict();
    PlistValue sheet = PlistValue::dict();
    PlistValue frames = PlistValue::array();
    frames.push("icon.png");
    sheet.set("frames", frames);
    textures.set("ui", sheet);
    ASSERT_TRUE(engine::writePlistFile(textures, dir + "textures.plist"));
    TvTextureInfoLib::textureFileUrlPreStr = "asset/sheets/";
    TvTextureInfoLib::textureFileExtensionStr = ".plist";
    LoadInfoLib::loadInfoLib(dir + "symbols.plist", dir + "textures.plist");
    // The lookup below still returns the full path after this, which shows that prefix, key and
    // extension are joined while the index is merged, not when a frame is looked up.
    TvTextureInfoLib::textureFileUrlPreStr.clear();
    TvTextureInfoLib::textureFileExtensionStr.clear();

    // No animation file for "heroes" was written, so the answer comes from the index alone. Frame
    // names count as existing too, and a null name gives false.
    EXPECT_TRUE(TvMovieClipFactory::checkExistByName("hero"));
    EXPECT_TRUE(TvMovieClipFactory::checkExistByName("icon.png"));
    EXPECT_FALSE(TvMovieClipFactory::checkExistByName("nothing at all"));
    EXPECT_FALSE(TvMovieClipFactory::checkExistByName(nullptr));
    std::string sheetPath;
    ASSERT_TRUE(TvTextureInfoLib::instance()->getTextureListNameByFrameName("icon.png", sheetPath));
    EXPECT_EQ(sheetPath, "asset/sheets/ui.plist");

    // Clearing empties both libraries, so neither the frame nor the file of the symbol can be
    // found any more.
    LoadInfoLib::clearInfoLib();
    EXPECT_FALSE(TvTextureInfoLib::instance()->haveFrame("icon.png"));
    int id = 0;
    TvMovieClipInfoLib::instance()->getLibNameStringToInt()->getInt("hero", &id);
    EXPECT_EQ(TvMovieClipInfoLib::instance()->getSymbolFileInfo()->getFileNameFromSymbol(id), nullptr);
    // A missing index file merges nothing.
    LoadInfoLib::loadInfoLib(dir + "missing.plist", dir + "missing2.plist");
    EXPECT_FALSE(TvTextureInfoLib::instance()->haveFrame("icon.png"));
}

TEST_F(LibraryTest, LaterSheetTakesOverAFrame) {
    PlistValue textures = PlistValue::dict();
    // Both sheets list shared.png next to a frame of their own. Sheet b is the later one by
    // insertion and by name, so it takes the shared frame while a keeps a.png.
    for (const char* key : {"a", "b"}) {
        PlistValue sheet = PlistValue::dict();
        PlistValue frames = PlistValue::array();
        frames.push("shared.png");
        frames.push(std::string(key) + ".png");
        sheet.set("frames", frames);
        textures.set(key, sheet);
    }
    TvTextureInfoLib lib;
    lib.mergeIndex(textures);
    std::string sheet;
    ASSERT_TRUE(lib.getTextureListNameByFrameName("shared.png", sheet));
    EXPECT_EQ(sheet, "b");
    ASSERT_TRUE(lib.getTextureListNameByFrameName("a.png", sheet));
    EXPECT_EQ(sheet, "a");
}
