// The converter and the corvel-mc convert / inspect commands.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/containers/PlistValue.h"
#include "movieclip/convert/TvMovieClipConverter.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/readers/TvMovieclipInitFromBinary.h"
#include "movieclip/readers/TvMovieclipInitFromJson.h"
#include "movieclip/tests/AnimationFileWriter.h"
#include "movieclip/tests/ModelDump.h"
#include "movieclip/tool/MovieClipCommand.h"
#include "testsupport/CorvelProcess.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

using namespace tavrin;
using namespace movieclip_test;
using corvel_test::readFile;
using corvel_test::writeFile;

namespace {

struct McRun {
    int code;
    std::string out, err;
};

// Runs the command inside the test process with its streams captured separately, so a test can
// tell results from error messages. The arguments start at the subcommand, without a program name.
McRun mc(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = runMovieClipCommand(args, out, err);
    return {code, out.str(), err.str()};
}

// Two symbols that cover the cases the tests look for: `walk` has one layer with two key frames,
// and `arm` is a single-frame symbol that `walk` refers to by name. Several expected texts below,
// including a byte position, depend on this exact content, so a change here means updating them.
FileDesc sample() {
    FileDesc f;
    // Positions are stored at twice their loaded size: the bitmap at {2, 4} is expected at (1, 2)
    // by the inspect test.
    f.pix = 2;
    SymbolDesc walk;
    walk.name = "walk";
    walk.frames = 4;
    walk.rate = 12;
    LayerDesc layer;
    layer.frames = 4;
    KeyFrameDesc k0, k1;
    k0.elements.push_back(bitmapElement("leg.png", {2, 4}));
    k0.elements.push_back({{{"type", 13}, {"libName", std::string("panel.png")}, {"position", engine::Point(0, 0)},
                            {"insetRect", engine::Rect(1, 1, 1, 1)}, {"transformValue", engine::Point(8, 8)}}});
    // The second key frame takes over at frame 2, so frame 1 still shows leg.png and frame 2 shows
    // the arm.
    k1.start = 2;
    k1.elements.push_back({{{"type", 1}, {"libName", std::string("arm")}, {"position", engine::Point(6, 6)},
                            {"instanceName", std::string("leftArm")}, {"fontSize", 30.f}, {"sourceName", std::string("x")}}});
    layer.keyFrames = {k0, k1};
    walk.layers.push_back(layer);
    f.symbols.push_back(walk);
    SymbolDesc arm;
    arm.name = "arm";
    arm.single = true;
    arm.singleKeyFrame.elements.push_back(bitmapElement("arm.png", {0, 0}));
    f.symbols.push_back(arm);
    return f;
}

// Loads the text into a fresh library and returns its dump, which lets tests compare loaded models
// instead of file bytes. EXPECT is used because ASSERT cannot appear in a function that returns a
// value.
std::string dumpOfJson(const std::string& text) {
    TvMovieClipInfoLib lib;
    EXPECT_TRUE(TvMovieclipInitFromJson(&lib).acceptText(text.data(), text.size()));
    return dumpLibrary(lib);
}

std::string dumpOfBobj(const std::vector<uint8_t>& bytes) {
    TvMovieClipInfoLib lib;
    TvMovieclipInitFromBinary reader(&lib);
    EXPECT_TRUE(reader.acceptBytes(bytes.data(), bytes.size())) << reader.lastError();
    return dumpLibrary(lib);
}

// The small key map is static and shared by the whole process. It is cleared before and after each
// test so that keys left by one test cannot change how another reads its files.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = corvel_test::makeTempDir("movieclip_tool");
        TvMovieClipInfoLib::smallKeyMap().clear();
    }
    void TearDown() override {
        TvMovieClipInfoLib::smallKeyMap().clear();
        std::filesystem::remove_all(dir);
    }
    // Tests append file names directly to this, so it has to end with a separator for the files to
    // land in the folder that TearDown removes.
    std::string dir;
};

}  // namespace

TEST_F(ToolTest, ConvertedFileLoadsIntoTheModelOfItsJson) {
    // The default FileDesc covers the empty case: it must convert successfully, report no symbols
    // and load to the same model as its JSON.
    for (const FileDesc& desc : {sample(), FileDesc{}}) {
        std::string json = writeJson(desc);
        ConversionResult r = convertJsonAnimationToBinary(json.data(), json.size());
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.symbols, int(desc.symbols.size()));
        EXPECT_EQ(dumpOfBobj(r.bytes), dumpOfJson(json));
    }
    // A symbol defined twice: the first definition, in both.
    std::string twice = R"({"libItemDict":{"s":{"layerCount":0,"elementNum":1,"elementDict":{"0":{"type":2,
        "libName":"first","position":"{0,0}"}}},"s":{"layerCount":0,"elementNum":1,"elementDict":{"0":{"type":2,
        "libName":"second","position":"{0,0}"}}}}})";
    ConversionResult r = convertJsonAnimationToBinary(twice.data(), twice.size());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.symbols, 1);
    EXPECT_EQ(dumpOfBobj(r.bytes), dumpOfJson(twice));
    // Equal dumps would also result if both readers kept the second definition, so the surviving
    // name is checked separately.
    EXPECT_NE(dumpOfBobj(r.bytes).find("lib=first"), std::string::npos);
}

TEST_F(ToolTest, ConvertWithSmallKeysAndAWholeLibrary) {
    // Maps full key names to the numbers that replace them. In small.json "3":1 therefore means
    // elementNum 1 and "4" is elementDict; in there the outer "0" is the element's index, while
    // the inner "0" stands for libName and gives f.png.
    writeFile(dir + "keys.json", R"({"libName":0,"position":1,"type":2,"elementNum":3,"elementDict":4})");
    writeFile(dir + "src/small.json",
              R"({"libItemDict":{"s":{"layerCount":0,"3":1,"4":{"0":{"2":2,"0":"f.png","1":"{3,4}"}}}}})");
    writeFile(dir + "src/plain.json", writeJson(sample()));
    // The index's keys name the files to convert: "small" leads from src/small.json to
    // out/small.bobj. The values can be empty dictionaries.
    engine::PlistValue index = engine::PlistValue::dict();
    index.set("small", engine::PlistValue::dict());
    index.set("plain", engine::PlistValue::dict());
    ASSERT_TRUE(engine::writePlistFile(index, dir + "symbols.plist"));

    // Nothing has created the folder `one` at this point, so the command must also cope with an
    // output folder that does not exist.
    McRun single = mc({"convert", dir + "src/small.json", dir + "one/small.bobj", "--small-keys", dir + "keys.json"});
    ASSERT_EQ(single.code, 0) << single.err;
    EXPECT_NE(single.out.find("1 symbols"), std::string::npos) << single.out;
    std::string bytes = readFile(dir + "one/small.bobj");
    std::string binaryDump = dumpOfBobj(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_NE(binaryDump.find("lib=f.png"), std::string::npos) << binaryDump;
    EXPECT_NE(binaryDump.find("pos=3,4"), std::string::npos) << binaryDump;

    // The plain file needs no keys: converting both with them would read
    // "plain" through the map, so the library is converted without.
    writeFile(dir + "src/small.json",
              R"({"libItemDict":{"s":{"layerCount":0,"elementNum":1,"elementDict":{"0":{"type":2,"libName":"f.png","position":"{3,4}"}}}}})");
    McRun whole = mc({"convert", "--index", dir + "symbols.plist", dir + "src", dir + "out"});
    ASSERT_EQ(whole.code, 0) << whole.err;
    EXPECT_NE(whole.out.find("2 files converted, 0 failed"), std::string::npos) << whole.out;
    std::string plain = readFile(dir + "out/plain.bobj");
    EXPECT_EQ(dumpOfBobj(std::vector<uint8_t>(plain.begin(), plain.end())), dumpOfJson(writeJson(sample())));

    // The index still lists `plain`, so its missing source counts as a failure. The other file is
    // converted all the same, but the exit code becomes 1.
    std::filesystem::remove(dir + "src/plain.json");
    McRun partial = mc({"convert", "--index", dir + "symbols.plist", dir + "src", dir + "out2"});
    EXPECT_EQ(partial.code, 1);
    EXPECT_NE(partial.out.find("1 files converted, 1 failed"), std::string::npos) << partial.out;
}

TEST_F(ToolTest, InspectDescribesSymbolsFramesAndBitmaps) {
    std::vector<uint8_t> bytes = writeBobj(sample());
    writeFile(dir + "walk.bobj", std::string(bytes.begin(), bytes.end()));
    // The texture index maps a sheet name to its list of frames. Only leg.png is listed, so
    // arm.png and panel.png must be reported as lacking; that report leaves the exit code at 0.
    engine::PlistValue textures = engine::PlistValue::dict();
    engine::PlistValue sheet = engine::PlistValue::dict();
    engine::PlistValue frames = engine::PlistValue::array();
    frames.push("leg.png");
    sheet.set("frames", frames);
    textures.set("legs", sheet);
    ASSERT_TRUE(engine::writePlistFile(textures, dir + "textures.plist"));

    McRun all = mc({"inspect", dir + "walk.bobj", "--textures", dir + "textures.plist"});
    ASSERT_EQ(all.code, 0) << all.err;
    EXPECT_NE(all.out.find("2 symbols"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("walk: 4 frames at 12 fps, 1 layers, 2 key frames; elements: 1 bitmap, "
                           "1 scale-9 bitmap, 1 symbol"),
              std::string::npos)
        << all.out;
    // sample() sets neither a frame count nor a rate for `arm`; a single-frame symbol is expected
    // to show as 1 frame at 60 fps.
    EXPECT_NE(all.out.find("arm: 1 frames at 60 fps"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("leg.png -> legs"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("2 frames the texture index lacks: arm.png, panel.png"), std::string::npos) << all.out;

    McRun one = mc({"inspect", dir + "walk.bobj", "--symbol", "walk", "--frames"});
    ASSERT_EQ(one.code, 0) << one.err;
    // The colon and space matter: the output for `walk` still mentions the symbol "arm" as an
    // element, but must not contain a summary line for it.
    EXPECT_EQ(one.out.find("arm: "), std::string::npos) << one.out;
    // The stored {6, 6} appears as (3, 3) after division by the file's pix of 2.
    EXPECT_NE(one.out.find("frame 2:\n    layer 0: symbol \"arm\" as \"leftArm\" at (3, 3)"), std::string::npos)
        << one.out;
    EXPECT_NE(one.out.find("frame 1:\n    layer 0: bitmap \"leg.png\" at (1, 2)"), std::string::npos) << one.out;

    McRun unknown = mc({"inspect", dir + "walk.bobj", "--symbol", "run"});
    EXPECT_EQ(unknown.code, 1);
}

TEST_F(ToolTest, FilesThatDoNotLoadSayWhere) {
    std::vector<uint8_t> bytes = writeBobj(sample());
    // Dropping the last five bytes leaves an item whose stated length runs past the end of the
    // data. The length and byte position expected below follow from the layout of sample().
    bytes.resize(bytes.size() - 5);
    writeFile(dir + "cut.bobj", std::string(bytes.begin(), bytes.end()));
    // The doubled comma sits on the third line of the text, which is the line both commands must
    // name.
    writeFile(dir + "bad.json", "{\n\"libItemDict\": {\n  \"s\": [1,,2]\n}}");

    McRun cut = mc({"inspect", dir + "cut.bobj"});
    EXPECT_EQ(cut.code, 1);
    EXPECT_NE(cut.err.find("cut.bobj does not load: item length 52 out of range at byte 257"), std::string::npos) << cut.err;
    McRun bad = mc({"inspect", dir + "bad.json"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("Error at line 3"), std::string::npos) << bad.err;
    McRun convert = mc({"convert", dir + "bad.json", dir + "bad.bobj"});
    EXPECT_EQ(convert.code, 1);
    EXPECT_NE(convert.err.find("line 3"), std::string::npos) << convert.err;
    // A failed conversion must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir + "bad.bobj"));

    // Exit code 2 stands for wrong usage: no command, a missing argument, an unknown option or an
    // unknown command. Code 1 means the request was understood but failed. x.bobj does not exist
    // either, so its 2 shows that the bad option decides the result, not the missing file.
    EXPECT_EQ(mc({}).code, 2);
    EXPECT_EQ(mc({"convert", dir + "only-one.json"}).code, 2);
    EXPECT_EQ(mc({"inspect", dir + "x.bobj", "--nonsense"}).code, 2);
    EXPECT_EQ(mc({"frobnicate"}).code, 2);
    EXPECT_EQ(mc({"inspect", dir + "missing.bobj"}).code, 1);
}

// Starts the real program as a separate process, unlike mc(), to check that its `mc` subcommand
// reaches the same inspect output.
TEST_F(ToolTest, CorvelMcIsTheSameCommand) {
    std::vector<uint8_t> bytes = writeBobj(sample());
    writeFile(dir + "walk.bobj", std::string(bytes.begin(), bytes.end()));
    corvel_test::RunResult run = corvel_test::runCorvel({"mc", "inspect", dir + "walk.bobj"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("walk: 4 frames at 12 fps"), std::string::npos) << run.output;
}
