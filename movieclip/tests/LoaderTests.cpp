// The asynchronous sheet loader with real sheets: decoding happens on the
// texture cache's worker, bookkeeping on this thread, frames driven here.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/containers/PlistValue.h"
#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/textures/tests/TextureTestSupport.h"
#include "movieclip/lib/TvTextureInfoLib.h"
#include "movieclip/loader/TvAsyncSpriteLoader.h"
#include "movieclip/tests/SheetFixture.h"
#include "testsupport/WholeFile.h"

using namespace tavrin;
using namespace movieclip_test;
using namespace engine::testing_gl;
using engine::Color4B;

namespace {

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255);

// Registers a sheet and its frame names with the shared texture library, through which the loader
// finds the sheet of a frame. Nothing here compares the list with the disk, so tests can index
// absent frames and absent sheets.
void indexSheet(const std::string& sheet, std::vector<std::string> frames) {
    engine::PlistValue index = engine::PlistValue::dict();
    engine::PlistValue entry = engine::PlistValue::dict();
    engine::PlistValue list = engine::PlistValue::array();
    for (auto& f : frames) list.push(f);
    entry.set("frames", list);
    index.set(sheet, entry);
    TvTextureInfoLib::instance()->mergeIndex(index);
}

// One frame: deliver finished decodes, then run the scheduler.
void frame() {
    // Pumping first lets the scheduled work of this frame already see a decode that has just
    // finished.
    engine::TextureCache::getInstance()->pump();
    engine::Director::getInstance()->getScheduler()->update(1.f / 60);
}

// Frames until `done` holds (at most two seconds of frames).
bool framesUntil(const std::function<bool()>& done) {
    // 400 rounds of 5 ms make the two seconds. The sleep matters because the worker needs real
    // time to decode, which advancing the scheduler does not give it.
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last check, since the final round may have been the one that fulfilled the condition.
    return done();
}

// All tests share one loader instance, so each must begin with it resumed and leave it idle.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The GL context has to exist before a texture can be created.
        glContext();
        assetRoot();
        resetCaches();
        // The placeholder for frames in no index has to be on disk before a test asks for one.
        writeTwoColourPng("static/WhenCannotFindShowThis.png", 4, 4, kGreen, kGreen);
        loader = TvAsyncSpriteLoader::instance();
        // An earlier test may have left the shared loader paused.
        loader->resumeLoader();
    }
    void TearDown() override {
        // Idle first, then reset: a load still under way could otherwise deliver into caches that
        // were just emptied.
        framesUntil([&] { return !loader->isRunning(); });
        resetCaches();
    }
    TvAsyncSpriteLoader* loader = nullptr;
};

}  // namespace

TEST_F(LoaderTest, TwoFramesOfOneSheetShareOneLoadAndBothAreFilledIn) {
    // Red fills the left half and blue the right, matching the two 8 by 4 rectangles in the plist.
    writeTwoColourPng("async/pair.png", 16, 4, kRed, kBlue);
    writeText("async/pair.plist", sheetPlist({{"pa.png", {0, 0, 8, 4}}, {"pb.png", {8, 0, 8, 4}}}, {}));
    indexSheet("async/pair.plist", {"pa.png", "pb.png", "px.png"});

    // The returned sprite is autoreleased, so the test holds a reference to keep it alive until
    // its sheet arrives.
    engine::RefPtr<engine::Sprite> a(loader->getBitmapByName("pa.png"));
    engine::RefPtr<engine::Sprite> b(loader->getBitmapByName("pb.png"));
    engine::RefPtr<engine::Sprite> lacking(loader->getBitmapByName("px.png"));  // listed, not in the sheet
    EXPECT_EQ(a->getTexture(), nullptr);
    // The sprites come back at once without a texture, and three requests for the same sheet queue
    // it only once.
    EXPECT_EQ(loader->queuedSheets().size(), 1u);
    EXPECT_TRUE(loader->isRunning());

    ASSERT_TRUE(framesUntil([&] { return a->getTexture() && b->getTexture(); }));
    EXPECT_EQ(a->getTexture(), b->getTexture());
    // The size comes from the frame's rectangle, 8 by 4, not from the 16 by 4 texture.
    EXPECT_EQ(b->getContentSize(), engine::Size(8, 4));
    EXPECT_EQ(lacking->getTexture(), nullptr);
    EXPECT_TRUE(loader->queuedSheets().empty());
    // The sprite whose frame the sheet lacks stays empty but no longer counts as waiting, since
    // the sheet has been dealt with.
    EXPECT_EQ(loader->waitingSpriteCount(), 0u);
    ASSERT_TRUE(framesUntil([&] { return !loader->isRunning(); }));

    // Loaded now: a sprite with the frame straight away.
    engine::Sprite* again = loader->getBitmapByName("pb.png");
    EXPECT_NE(again->getTexture(), nullptr);
}

TEST_F(LoaderTest, FailingSheetBeforeAGoodOneAndUnknownFrames) {
    writeText("async/broken.plist", sheetPlist({{"bf.png", {0, 0, 4, 4}}}, {}));  // no texture file
    writeTwoColourPng("async/good.png", 8, 8, kRed, kRed);
    writeText("async/good.plist", sheetPlist({{"gf.png", {0, 0, 8, 8}}}, {}));
    indexSheet("async/broken.plist", {"bf.png"});
    indexSheet("async/missing.plist", {"mf.png"});
    // The good sheet is requested last, so it is reached only if the two failures before it do not
    // stall the queue.
    indexSheet("async/good.plist", {"gf.png"});

    engine::RefPtr<engine::Sprite> broken(loader->getBitmapByName("bf.png"));
    engine::RefPtr<engine::Sprite> missing(loader->getBitmapByName("mf.png"));
    engine::RefPtr<engine::Sprite> good(loader->getBitmapByName("gf.png"));
    engine::Sprite* unknown = loader->getBitmapByName("not.indexed.png");
    ASSERT_NE(unknown->getTexture(), nullptr);  // the placeholder image
    // The unindexed name got its placeholder straight away and queued nothing, leaving the three
    // indexed sheets.
    EXPECT_EQ(loader->queuedSheets().size(), 3u);

    ASSERT_TRUE(framesUntil([&] { return good->getTexture() != nullptr; }));
    EXPECT_EQ(broken->getTexture(), nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_TRUE(loader->queuedSheets().empty());
    // Sprites of failed sheets are given up: they keep no texture and are not left waiting.
    EXPECT_EQ(loader->waitingSpriteCount(), 0u);
}

TEST_F(LoaderTest, SpriteDestroyedBeforeItsSheetArrivesIsForgotten) {
    writeTwoColourPng("async/late.png", 8, 8, kBlue, kBlue);
    writeText("async/late.plist", sheetPlist({{"late.png", {0, 0, 8, 8}}}, {}));
    indexSheet("async/late.plist", {"late.png"});
    {
        engine::AutoreleasePool::current().clear();
        // The result is not kept, so the pool holds the only reference. The waiting list must not
        // retain the sprite, or the second clear could not destroy it.
        loader->getBitmapByName("late.png");
        EXPECT_EQ(loader->waitingSpriteCount(), 1u);
        engine::AutoreleasePool::current().clear();  // the sprite goes away
    }
    EXPECT_EQ(loader->waitingSpriteCount(), 0u);
    // The sheet was requested first for the sprite that is gone; a new sprite for the same frame
    // must still be filled in.
    engine::RefPtr<engine::Sprite> kept(loader->getBitmapByName("late.png"));
    ASSERT_TRUE(framesUntil([&] { return kept->getTexture() != nullptr; }));
}

TEST_F(LoaderTest, PausedLoaderWaitsAndAnimationReadsStartIt) {
    writeTwoColourPng("async/paused.png", 8, 8, kBlue, kBlue);
    writeText("async/paused.plist", sheetPlist({{"paused.png", {0, 0, 8, 8}}}, {}));
    indexSheet("async/paused.plist", {"paused.png"});
    loader->pauseLoader();
    engine::RefPtr<engine::Sprite> s(loader->getBitmapByName("paused.png"));
    // Ten frames with sleeps, about 50 ms, give the loader a chance to start if the pause did not
    // hold. The request itself is kept and served after resuming.
    for (int i = 0; i < 10; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(loader->currentSheet(), "");
    loader->resumeLoader();
    ASSERT_TRUE(framesUntil([&] { return s->getTexture() != nullptr; }));
    // The loader has to be idle here, so that isRunning below can be true only because of the
    // animation read.
    ASSERT_TRUE(framesUntil([&] { return !loader->isRunning(); }));

    writeText("async/anim.bobj", "bytes");
    size_t size = 0;
    std::optional<engine::Bytes> bytes = TvAsyncSpriteLoader::getAnimxmlFile(assetRoot() + "async/anim.bobj", &size);
    ASSERT_TRUE(bytes.has_value());
    // "bytes" has five characters. A missing file gives no value and sets the size back to 0
    // instead of leaving the 5 in place.
    EXPECT_EQ(size, 5u);
    EXPECT_TRUE(loader->isRunning());
    EXPECT_FALSE(TvAsyncSpriteLoader::getAnimxmlFile(assetRoot() + "async/none.bobj", &size).has_value());
    EXPECT_EQ(size, 0u);
}
