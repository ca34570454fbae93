// Clips made by the factory from a small library written to files: the
// fixture's symbols load through the symbol index, the factory's init
// connects the hooks, and loading the libraries again keeps clips playing.

#include <gtest/gtest.h>

#include "PlaybackFixture.h"
#include "movieclip/factory/TvMovieClipFactory.h"
#include "movieclip/lib/LoadInfoLib.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/tests/AnimationFileWriter.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

using namespace playbacktest;
using namespace movieclip_test;

namespace {

// "<prefix>walker": 10 frames at 30 fps, a tweened bitmap on the top layer
// and "<prefix>spinner" (3 frames) on the bottom one.
FileDesc fixtureLibrary(const std::string& prefix) {
    // Only a description is built here; SetUp writes it out in both file forms. The prefix goes on
    // the symbol names and on the nested reference alike, since a mismatch would leave the walker
    // without its spinner.
    FileDesc f;
    SymbolDesc walker;
    walker.name = prefix + "walker";
    walker.frames = 10;
    LayerDesc top;
    top.frames = 10;
    KeyFrameDesc k0;
    // The tween ends where the next key frame starts. The foot goes from x 0 to 90 over 9 frames,
    // 10 units each, which the frame-by-frame test relies on.
    k0.motionEnd = 9;
    k0.elements.push_back(bitmapElement("foot.png", {0, 0}));
    KeyFrameDesc k9;
    k9.start = 9;
    k9.elements.push_back(bitmapElement("foot.png", {90, 0}));
    top.keyFrames = {k0, k9};
    LayerDesc bottom;
    bottom.frames = 10;
    KeyFrameDesc b0;
    // libName ties this element to the other symbol of the library, and instanceName is the tag by
    // which the tests find the nested clip.
    b0.elements.push_back({{{"type", 5},
                            {"libName", prefix + "spinner"},
                            {"position", engine::Point(5, 5)},
                            {"instanceName", std::string("spin")}}});
    bottom.keyFrames = {b0};
    // The layer listed first is the one in front; the frame-by-frame test checks this through the
    // z-orders.
    walker.layers = {top, bottom};
    SymbolDesc spinner;
    spinner.name = prefix + "spinner";
    spinner.frames = 3;
    LayerDesc only;
    only.frames = 3;
    KeyFrameDesc s0;
    s0.elements.push_back(bitmapElement("blade.png", {0, 0}));
    only.keyFrames = {s0};
    spinner.layers = {only};
    f.symbols = {walker, spinner};
    return f;
}

// Each test gets its own directory with the library in both forms and the two index files, loaded
// before the test body runs.
class FactoryClips : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        dir = corvel_test::makeTempDir("factory-clips");
        prefix = uniqueName("");
        // Binary and JSON hold the same description and share the base name fx, so either can
        // serve the same index entry.
        const std::vector<uint8_t> bytes = writeBobj(fixtureLibrary(prefix));
        ASSERT_TRUE(corvel_test::writeFile(dir + "fx.bobj", std::string(bytes.begin(), bytes.end())));
        ASSERT_TRUE(corvel_test::writeFile(dir + "fx.json", writeJson(fixtureLibrary(prefix))));
        // The index maps both symbol names to fx. Names left out of it, such as the "nobody" asked
        // for below, are not found.
        ASSERT_TRUE(
            corvel_test::writeFile(dir + "symbols.plist", movieclip_test::writeLibraryIndex("fx", {prefix + "walker", prefix + "spinner"})));
        ASSERT_TRUE(corvel_test::writeFile(dir + "textures.plist", movieclip_test::writeLibraryIndex("sheet", {})));
        // Set before the index is loaded, so that library files are looked for in this test's
        // directory.
        TvMovieClipInfoLib::animFileUrlPreStr = dir;
        LoadInfoLib::loadInfoLib(dir + "symbols.plist", dir + "textures.plist");
    }
    void TearDown() override {
        // The prefix is static, so it is cleared to keep later tests from looking in this
        // directory.
        TvMovieClipInfoLib::animFileUrlPreStr.clear();
        PlaybackTest::TearDown();
    }
    std::string dir, prefix;
};

TEST_F(FactoryClips, ClipsOfTheFixtureLibraryPlayWithTheirNestedSymbol) {
    TvMovieClip* walker = TvMovieClipFactory::getMovieClipByName(prefix + "walker");
    ASSERT_NE(walker, nullptr);
    scene->addChild(walker);
    EXPECT_TRUE(walker->isPlaying());
    EXPECT_EQ(walker->getFrameLength(), 10);
    TvMovieClip* spinner = walker->getChildMovieClipByLongTagStr("spin");
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getSymbolLibNameStr(), prefix + "spinner");
    // 0.1 s at 30 fps is 3 frames. The walker reaches frame 3, and the spinner goes 1, 2 and back
    // to 0.
    engine::Director::getInstance()->stepFrame(0.1f);
    EXPECT_EQ(walker->getCurrentFrameIndex(), 3);
    EXPECT_EQ(spinner->getCurrentFrameIndex(), 0);  // 3 frames: looped once
    TvSimpleSprite* still = TvMovieClipFactory::getSimpleSpriteByName(prefix + "walker");
    ASSERT_NE(still, nullptr);
    // The same symbol can be had as a still sprite, which must not be a playing clip underneath.
    EXPECT_EQ(dynamic_cast<TvMovieClip*>(still), nullptr);
    EXPECT_EQ(TvMovieClipFactory::getMovieClipByName(prefix + "nobody"), nullptr);
}

TEST_F(FactoryClips, LoadingTheLibrariesAgainKeepsClipsPlaying) {
    TvMovieClip* walker = TvMovieClipFactory::getMovieClipByName(prefix + "walker");
    scene->addChild(walker);
    // The walker is on stage while the libraries are replaced, so it has to keep advancing on what
    // it already holds.
    LoadInfoLib::loadInfoLib(dir + "symbols.plist", dir + "textures.plist");
    engine::Director::getInstance()->stepFrame(0.1f);
    EXPECT_EQ(walker->getCurrentFrameIndex(), 3);
    walker->stop();
    walker->play();
    engine::Director::getInstance()->stepFrame(0.1f);
    // Three more frames on top of 3: play() after stop() goes on from the current frame instead of
    // starting again at 0.
    EXPECT_EQ(walker->getCurrentFrameIndex(), 6);
}

TEST_F(FactoryClips, PriorityHoldsWhileAClipIsBuiltAndIsResetAfterwardsEvenOnFailure) {
    std::vector<int> seen;
    // Called for each bitmap while a clip is being built, so it sees the priority that is in force
    // at that moment and not the one left afterwards.
    TvMovieClipElement::createBitmapFunc = [&seen](const std::string&) {
        seen.push_back(TvMovieClipFactory::texturePriority);
        return engine::Sprite::create();
    };
    ASSERT_NE(TvMovieClipFactory::getMovieClipByName(prefix + "walker", 4), nullptr);
    // The spinner is built inside the walker's build, so its bitmap is made under the same
    // priority.
    EXPECT_EQ(seen, std::vector<int>({4, 4}));  // foot and the spinner's blade
    EXPECT_EQ(TvMovieClipFactory::texturePriority, -1);
    // A failed lookup leaves by another path, which must put the priority back as well.
    EXPECT_EQ(TvMovieClipFactory::getSimpleSpriteByName(prefix + "nobody", 2), nullptr);
    EXPECT_EQ(TvMovieClipFactory::texturePriority, -1);
    // A priority already set stays.
    TvMovieClipFactory::texturePriority = 7;
    seen.clear();
    TvMovieClipFactory::getSimpleSpriteByName(prefix + "spinner", 2);
    // The argument 2 is ignored because 7 was already in force, and 7 is still there afterwards.
    EXPECT_EQ(seen, std::vector<int>({7}));
    EXPECT_EQ(TvMovieClipFactory::texturePriority, 7);
    TvMovieClipFactory::texturePriority = -1;
}

TEST_F(FactoryClips, ButtonsAndCellsComeFromTheirRegisteredMakers) {
    // The symbol exists, so the null comes from having no maker registered and not from an unknown
    // name.
    EXPECT_EQ(TvMovieClipFactory::getButtonByName(prefix + "walker"), nullptr);
    EXPECT_EQ(TvMovieClipFactory::getTableViewCellByName(prefix + "walker"), nullptr);
    TvElementRegistry::setButtonByNameMaker([](const std::string& name) { return TvMovieClip::node(name); });
    EXPECT_NE(TvMovieClipFactory::getButtonByName(prefix + "walker"), nullptr);
}

// Both forms of the library play the same frames.
class LibraryForms : public FactoryClips, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        // The flag is static; it goes back to binary so that a JSON run does not change how later
        // tests load.
        TvMovieClipInfoLib::setIsUseBinary(true);
        FactoryClips::TearDown();
    }
};

TEST_P(LibraryForms, TweenAndNestedClipFrameByFrame) {
    // Chosen after SetUp has loaded the index but before the first clip is asked for.
    TvMovieClipInfoLib::setIsUseBinary(GetParam());
    TvMovieClip* walker = TvMovieClipFactory::getMovieClipByName(prefix + "walker");
    ASSERT_NE(walker, nullptr);
    scene->addChild(walker);
    TvMovieClip* spinner = walker->getChildMovieClipByLongTagStr("spin");
    ASSERT_NE(spinner, nullptr);
    engine::Node* foot = nullptr;
    // The foot has no instance name, so it is found as the child that is not the spinner.
    for (engine::Node* child : walker->getChildren())
        if (child != spinner) foot = child;
    ASSERT_NE(foot, nullptr);
    // Stops at 9, the last frame, where the foot stands at x 90; one more step would wrap the
    // walker round.
    for (int frame = 1; frame < 10; ++frame) {
        advance(1.0f / 30);
        SCOPED_TRACE(frame);
        EXPECT_EQ(walker->getCurrentFrameIndex(), frame);
        EXPECT_FLOAT_EQ(foot->getPositionX(), 10.0f * frame);
        // The spinner has 3 frames and advances with its parent, so at walker frame 7 it shows
        // frame 1.
        EXPECT_EQ(spinner->getCurrentFrameIndex(), frame % 3);
        EXPECT_EQ(spinner->getPosition(), engine::Point(5, 5));
        EXPECT_LT(spinner->getZOrder(), foot->getZOrder());  // bottom layer below the top one
    }
}

// The suite runs once per form, and the form shows in the test name.
INSTANTIATE_TEST_SUITE_P(Forms, LibraryForms, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Binary" : "Json");
                         });

}  // namespace
