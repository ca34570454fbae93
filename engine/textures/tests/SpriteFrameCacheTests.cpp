/*
 * Tests the sprite frame cache with real plist and PNG files in a scratch directory and a GL
 * context for the uploads. The tests build sheets with the plist helper, load them by path, and
 * check frames by name, the set of loaded sheets and the textures left in the texture cache. Both
 * caches are singletons shared by the tests, so the fixture empties them before each one.
 * Asynchronous loads are delivered only when a test calls pump, which takes the place of a new
 * frame.
 */
#include "engine/director/Director.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/textures/tests/TextureTestSupport.h"
#include "testsupport/WholeFile.h"

#include <chrono>
#include <thread>

using namespace engine;
using namespace engine::testing_gl;
using corvel_test::writeFile;

namespace {

// Wraps frame entries in a minimal sheet. An empty textureFile leaves the key out altogether,
// which sends the cache to the fallback of the sheet's own name with ".png".
std::string plist(const std::string& frames, int format, const std::string& textureFile) {
    std::string meta = "<key>format</key><integer>" + std::to_string(format) + "</integer>";
    if (!textureFile.empty()) meta += "<key>textureFileName</key><string>" + textureFile + "</string>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict>" + meta + "</dict></dict></plist>\n";
}

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Needed before the first upload: without a context no texture name is made and sheets
        // would fail to load.
        glContext();
        // Frames hold references to their textures, so emptying the texture cache alone would
        // leave old textures alive.
        cache().removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        writePNG("sheet.png", 64, 64, Color4B(255, 255, 255, 255));
    }
    SpriteFrameCache& cache() { return *SpriteFrameCache::getInstance(); }
};

// One sheet format with the values its frame must produce, so that the formats share one test
// body.
struct SheetCase {
    const char* name;
    int format;
    std::string frame;  // the <dict> of frame "f.png"
    Rect rect;
    bool rotated;
    Point offset;
    Size original;
};

}  // namespace

TEST_F(SpriteFrameCacheTest, ReadsEverySheetFormat) {
    // Formats 0 and 1 describe the same frame in different keys and must give equal results.
    // Format 0 has an original width of -14 and expects 14, so the sign has to be dropped. The
    // rotated cases expect the rect as written, 10 by 12, with width and height not swapped.
    const SheetCase cases[] = {
        {"format0", 0,
         "<key>x</key><real>2</real><key>y</key><real>4</real><key>width</key><real>10</real>"
         "<key>height</key><real>12</real><key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
         "<key>originalWidth</key><real>-14</real><key>originalHeight</key><real>16</real>",
         Rect(2, 4, 10, 12), false, Point(1, -1), Size(14, 16)},
        {"format1", 1,
         "<key>frame</key><string>{{2,4},{10,12}}</string><key>offset</key><string>{1,-1}</string>"
         "<key>sourceSize</key><string>{14,16}</string>",
         Rect(2, 4, 10, 12), false, Point(1, -1), Size(14, 16)},
        {"format2", 2,
         "<key>frame</key><string>{{2,4},{10,12}}</string><key>offset</key><string>{0,0}</string>"
         "<key>rotated</key><true/><key>sourceSize</key><string>{10,12}</string>",
         Rect(2, 4, 10, 12), true, Point(0, 0), Size(10, 12)},
        {"format3", 3,
         "<key>textureRect</key><string>{{2,4},{10,12}}</string><key>spriteSize</key><string>{10,12}</string>"
         "<key>spriteOffset</key><string>{3,2}</string><key>spriteSourceSize</key><string>{20,20}</string>"
         "<key>textureRotated</key><true/><key>aliases</key><array><string>alias.png</string></array>",
         Rect(2, 4, 10, 12), true, Point(3, 2), Size(20, 20)},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case defines "f.png", so a frame left from the previous case could otherwise pass
        // for this one.
        cache().removeSpriteFrames();
        std::string path = scratchDir() + c.name + ".plist";
        writeFile(path, plist("<key>f.png</key><dict>" + c.frame + "</dict>", c.format, "sheet.png"));
        ASSERT_TRUE(cache().addSpriteFramesWithFile(path));
        SpriteFrame* f = cache().getSpriteFrameByName("f.png");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), c.rect);
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_EQ(f->getOffset(), c.offset);
        EXPECT_EQ(f->getOriginalSize(), c.original);
        // The sheet names just "sheet.png"; finding the texture under the full scratch path shows
        // that the name is taken relative to the sheet.
        EXPECT_EQ(f->getTexture(), TextureCache::getInstance()->getTextureForKey(scratchDir() + "sheet.png"));
        EXPECT_TRUE(cache().isSheetLoaded(path));
        if (c.format == 3) {
            // An alias must be the same frame object, not an equal copy.
            EXPECT_EQ(cache().getSpriteFrameByName("alias.png"), f);
        }
    }
}

TEST_F(SpriteFrameCacheTest, TextureDefaultsToTheSheetNameAndBadSheetsFail) {
    // 8 pixels wide where the fixture's sheet.png has 64, so the width check below tells which
    // texture was picked.
    writePNG("plain.png", 8, 8, Color4B());
    std::string path = scratchDir() + "plain.plist";
    writeFile(path, plist("<key>p.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>", 1, ""));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(path));
    EXPECT_EQ(cache().getSpriteFrameByName("p.png")->getTexture()->getPixelsWide(), 8);

    // The three sheets from here on are bad in different ways: XML that ends early, a texture that
    // does not exist, and a format number outside 0 to 3.
    writeFile(scratchDir() + "broken.plist", "<plist><dict><key>frames</key>");
    EXPECT_FALSE(cache().addSpriteFramesWithFile(scratchDir() + "broken.plist"));
    writeFile(scratchDir() + "notex.plist", plist("", 2, "absent.png"));
    EXPECT_FALSE(cache().addSpriteFramesWithFile(scratchDir() + "notex.plist"));
    writeFile(scratchDir() + "format9.plist", plist("", 9, "sheet.png"));
    EXPECT_FALSE(cache().addSpriteFramesWithFile(scratchDir() + "format9.plist"));
    EXPECT_FALSE(cache().isSheetLoaded(scratchDir() + "format9.plist"));
}

TEST_F(SpriteFrameCacheTest, RemovingASheetKeepsNamesALaterSheetTookOver) {
    // Both sheets define "shared", 2x2 in the first and 3x3 in the second, so its width shows
    // which sheet supplied it.
    const std::string one = scratchDir() + "one.plist", two = scratchDir() + "two.plist";
    writeFile(one, plist("<key>a</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>"
                         "<key>shared</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>",
                         1, "sheet.png"));
    writeFile(two, plist("<key>shared</key><dict><key>frame</key><string>{{0,0},{3,3}}</string></dict>", 1,
                         "sheet.png"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(one));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(two));
    EXPECT_EQ(cache().getSpriteFrameByName("shared")->getRect().size.width, 3);
    // The first sheet listed "shared" too, but the second owns it by now. Removal must take "a"
    // and leave "shared" alone.
    cache().removeSpriteFramesFromFile(one);
    EXPECT_EQ(cache().getSpriteFrameByName("a"), nullptr);
    ASSERT_NE(cache().getSpriteFrameByName("shared"), nullptr);
    EXPECT_FALSE(cache().isSheetLoaded(one));
    EXPECT_TRUE(cache().isSheetLoaded(two));
    // Loading it again really loads it again.
    ASSERT_TRUE(cache().addSpriteFramesWithFile(one));
    EXPECT_NE(cache().getSpriteFrameByName("a"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemoveUnusedKeepsFramesInUseAndReopensTheSheet) {
    const std::string path = scratchDir() + "unused.plist";
    writeFile(path, plist("<key>kept</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>"
                          "<key>dropped</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>",
                          1, "sheet.png"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(path));
    // This second reference is what saves "kept"; "dropped" has none besides the cache's.
    RefPtr<SpriteFrame> inUse(cache().getSpriteFrameByName("kept"));
    cache().removeUnusedSpriteFrames();
    EXPECT_EQ(cache().getSpriteFrameByName("kept"), inUse.get());
    EXPECT_EQ(cache().getSpriteFrameByName("dropped"), nullptr);
    // The sheet lost a frame, so it no longer counts as loaded.
    EXPECT_FALSE(cache().isSheetLoaded(path));
}

TEST_F(SpriteFrameCacheTest, TheDirectorsPurgeReleasesUnusedFramesAndTheTexturesOnlyTheyHeld) {
    const std::string path = scratchDir() + "purge.plist";
    writeFile(path, plist("<key>p</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>", 1, "sheet.png"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(path));
    writePNG("held.png", 4, 4, Color4B(0, 0, 255, 255));
    // Held by the test as well as by the cache, so its count stays above 1 during the purge.
    RefPtr<Texture2D> held(TextureCache::getInstance()->addImage(scratchDir() + "held.png"));
    ASSERT_TRUE(held);
    // The two are sheet.png, loaded along with the plist, and held.png.
    ASSERT_EQ(TextureCache::getInstance()->getTextureCount(), 2u);

    // The frames have to go before the textures are checked. While frame "p" lives, sheet.png has
    // a second reference and would stay in the texture cache.
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(cache().getSpriteFrameByName("p"), nullptr);
    // The sheet's texture went with its frames; the one a node holds stays.
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(scratchDir() + "held.png"), held.get());
}

TEST_F(SpriteFrameCacheTest, AsyncSheetLoadReportsSuccessAndFailure) {
    const std::string good = scratchDir() + "async.plist";
    writeFile(good, plist("<key>x.png</key><dict><key>frame</key><string>{{1,1},{4,4}}</string></dict>", 1,
                          "sheet.png"));
    // Well formed apart from its missing texture, so this failure comes from the texture load and
    // not from reading the sheet.
    const std::string noTexture = scratchDir() + "async_notex.plist";
    writeFile(noTexture, plist("<key>y.png</key><dict><key>frame</key><string>{{1,1},{4,4}}</string></dict>", 1,
                               "absent.png"));
    std::vector<std::string> loaded, failed;
    // The callbacks capture the local vectors by reference, so the loads have to be drained before
    // the test returns.
    auto ok = [&](const std::string& s) { loaded.push_back(s); };
    auto bad = [&](const std::string& s) { failed.push_back(s); };
    cache().addSpriteFrameAsync(good, ok, bad);
    EXPECT_TRUE(cache().isAsyncLoading());
    cache().addSpriteFrameAsync(noTexture, ok, bad);
    cache().addSpriteFrameAsync(scratchDir() + "no_such.plist", ok, bad);
    // No pump has run yet, so the frame must be absent even if the worker has already decoded the
    // image.
    EXPECT_EQ(cache().getSpriteFrameByName("x.png"), nullptr);
    // Decoding takes real time on the worker, so the loop alternates pumping with 5 ms sleeps. It
    // gives up after 500 rounds, about 2.5 seconds of sleep, so a stuck load fails the next check
    // instead of hanging the test.
    for (int i = 0; i < 500 && cache().isAsyncLoading(); ++i) {
        TextureCache::getInstance()->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(cache().isAsyncLoading());
    EXPECT_EQ(loaded, std::vector<std::string>{good});
    // One failure is the sheet with the missing texture, the other the plist that does not exist.
    EXPECT_EQ(failed.size(), 2u);
    EXPECT_NE(cache().getSpriteFrameByName("x.png"), nullptr);
    EXPECT_TRUE(cache().isSheetLoaded(good));
    EXPECT_EQ(cache().getSpriteFrameByName("y.png"), nullptr);

    // A loaded sheet is reported loaded again, in the next frame.
    cache().addSpriteFrameAsync(good, ok, bad);
    // A single pump is enough here, as the sheet is already loaded and nothing has to be decoded.
    TextureCache::getInstance()->pump();
    EXPECT_EQ(loaded.size(), 2u);
    EXPECT_FALSE(cache().isAsyncLoading());
}
