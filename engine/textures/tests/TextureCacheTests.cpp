/*
 * Exercises the shared texture cache end to end: lookups by key and by texture, counting, purging,
 * reloading, asynchronous loads and the format rule. Each test generates small PNG files in a
 * scratch folder, loads them through the cache and checks pointers, formats and callback counts.
 * The cache is a singleton, so the fixture empties it around each test. Asynchronous results
 * arrive only through pump(), which the tests call themselves, either directly or through a
 * polling helper.
 */
#include "engine/textures/TextureCache.h"
#include "engine/textures/tests/TextureTestSupport.h"

#include <chrono>
#include <thread>

using namespace engine;
using namespace engine::testing_gl;

namespace {

// Pumps the cache until `done` or a few seconds pass.
template <class F>
bool pumpUntil(F done) {
    // The condition is tested before each pump, so nothing is pumped once it holds. 500 rounds of
    // at least 5 ms give the background work about 2.5 seconds.
    for (int i = 0; i < 500 && !done(); ++i) {
        TextureCache::getInstance()->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked once more, because the last pump may have met the condition just as the rounds ran
    // out.
    return done();
}

// Gives every test an empty cache with a GL context in place. The format rule is cleared
// afterwards as well, since it would otherwise stay in the singleton and change the formats seen
// by later tests.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        glContext();
        TextureCache::getInstance()->removeAllTextures();
    }
    void TearDown() override {
        TextureCache::getInstance()->setPixelFormatRule(nullptr);
        TextureCache::getInstance()->removeAllTextures();
    }
    TextureCache& cache() { return *TextureCache::getInstance(); }
};

}  // namespace

TEST_F(TextureCacheTest, AddLookUpRemoveAndCount) {
    std::string a = writePNG("a.png", 4, 2, Color4B(255, 0, 0, 255), false);
    std::string b = writePNG("b.png", 8, 8, Color4B(0, 255, 0, 128));
    Texture2D* ta = cache().addImage(a);
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(cache().addImage(a), ta);  // cached
    Texture2D* tb = cache().addImage(b, PixelFormat::RGBA4444);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(cache().getTextureForKey(a), ta);
    EXPECT_EQ(cache().getKeyForTexture(tb), b);
    EXPECT_EQ(cache().getTextureCount(), 2u);
    // a.png has no alpha channel: RGB888 (3 bytes), b.png RGBA4444 (2 bytes).
    EXPECT_EQ(cache().getTotalBytes(), 4u * 2 * 3 + 8u * 8 * 2);

    auto image = makeImage(2, 2, [](int, int) { return Color4B(1, 2, 3, 4); });
    // An image built in memory has no path, so the caller supplies the key; a second add under
    // that key must return the same texture.
    Texture2D* keyed = cache().addImage(image.get(), "generated");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache().addImage(image.get(), "generated"), keyed);
    EXPECT_FALSE(keyed->isFileBacked());

    cache().removeTextureForKey("generated");
    cache().removeTexture(ta);
    EXPECT_EQ(cache().getTextureForKey(a), nullptr);
    EXPECT_EQ(cache().getTextureCount(), 1u);
    EXPECT_EQ(cache().addImage(scratchDir() + "missing.png"), nullptr);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesStillReferenced) {
    Texture2D* used = cache().addImage(writePNG("used.png", 2, 2, Color4B()));
    cache().addImage(writePNG("unused.png", 2, 2, Color4B()));
    // This extra reference is what separates the two textures: the purge may drop only those that
    // nobody but the cache holds.
    RefPtr<Texture2D> holder(used);
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureCount(), 1u);
    EXPECT_EQ(cache().getTextureForKey(scratchDir() + "used.png"), used);
    holder.reset();
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, FileRecordsAndReloadInAnotherFormat) {
    std::string path = writePNG("quality.png", 4, 4, Color4B(10, 20, 30, 200));
    // The file is saved with an alpha channel, hence the RGBA8888 expected for its record below.
    cache().addImage(path);
    auto image = makeImage(1, 1, [](int, int) { return Color4B(); });
    cache().addImage(image.get(), "not-a-file");
    auto records = cache().getFileTextures();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].key, path);
    EXPECT_EQ(records[0].format, PixelFormat::RGBA8888);

    ASSERT_TRUE(cache().reloadTexture(path, PixelFormat::RGBA4444));
    EXPECT_EQ(cache().getTextureForKey(path)->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_EQ(cache().getFileTextures()[0].format, PixelFormat::RGBA4444);
    EXPECT_FALSE(cache().reloadTexture("not-a-file", PixelFormat::RGBA4444));
}

TEST_F(TextureCacheTest, AsyncLoadCompletesOnThePumpingThread) {
    std::string path = writePNG("async.png", 16, 16, Color4B(0, 0, 255, 255));
    std::thread::id main = std::this_thread::get_id();
    int loaded = 0, failed = 0;
    Texture2D* got = nullptr;
    bool onMain = false;
    cache().addImageAsync(path, [&](Texture2D* t) {
        ++loaded;
        got = t;
        onMain = std::this_thread::get_id() == main;
    });
    // A second request for the same file shares the decode.
    cache().addImageAsync(path, [&](Texture2D* t) { ++loaded; }, [&](const std::string&) { ++failed; });
    cache().addImageAsync(scratchDir() + "nope.png", [&](Texture2D*) { ++loaded; },
                          [&](const std::string& p) { ++failed; EXPECT_EQ(p, scratchDir() + "nope.png"); });
    EXPECT_EQ(loaded, 0);  // never before a pump
    // Two successes and one failure make three. The callbacks capture locals by reference, so all
    // of them must have run before the test returns.
    ASSERT_TRUE(pumpUntil([&] { return loaded + failed == 3; }));
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(onMain);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(cache().getTextureForKey(path), got);
    EXPECT_EQ(got->getPixelsWide(), 16);

    // Already cached: handed over at the next pump without a decode.
    int again = 0;
    // Counts only when the very same texture is handed over, so a second copy would leave the
    // counter at 0.
    cache().addImageAsync(path, [&](Texture2D* t) { again += t == got; });
    EXPECT_EQ(again, 0);
    cache().pump();
    EXPECT_EQ(again, 1);
    EXPECT_EQ(cache().pendingAsyncLoads(), 0u);
}

TEST_F(TextureCacheTest, UnboundAsyncLoadStillCachesWithoutCallback) {
    std::string path = writePNG("unbound.png", 2, 2, Color4B());
    bool called = false;
    cache().addImageAsync(path, [&](Texture2D*) { called = true; });
    // Unbinding drops the callback but not the load, so the test has to watch the cache itself to
    // learn when it is done.
    cache().unbindImageAsync(path);
    ASSERT_TRUE(pumpUntil([&] { return cache().getTextureForKey(path) != nullptr; }));
    EXPECT_FALSE(called);
}

TEST_F(TextureCacheTest, FormatRuleChoosesTheFormatOfAutomaticFileLoads) {
    std::string low = writePNG("rule_low.png", 2, 2, Color4B(255, 0, 0, 255));
    std::string plain = writePNG("rule_plain.png", 2, 2, Color4B(255, 0, 0, 255));
    std::string async = writePNG("rule_async.png", 2, 2, Color4B(255, 0, 0, 255));
    cache().setPixelFormatRule([](const std::string& path, PixelFormat& f) {
        // Returning false declines the choice, and the file gets its usual automatic format.
        if (path.find("plain") != std::string::npos) return false;
        f = PixelFormat::RGBA4444;
        return true;
    });
    EXPECT_EQ(cache().addImage(low)->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_EQ(cache().addImage(plain)->getPixelFormat(), PixelFormat::RGBA8888);
    // An explicit format is not overruled.
    cache().removeAllTextures();
    // The rule still answers RGBA4444 for this path, so RGB565 can only come from the argument.
    EXPECT_EQ(cache().addImage(low, PixelFormat::RGB565)->getPixelFormat(), PixelFormat::RGB565);
    Texture2D* got = nullptr;
    cache().addImageAsync(async, [&](Texture2D* t) { got = t; });
    ASSERT_TRUE(pumpUntil([&] { return got != nullptr; }));
    EXPECT_EQ(got->getPixelFormat(), PixelFormat::RGBA4444);
    // A lost context rebuilds it in the format it was made in.
    ASSERT_TRUE(got->reload(false));
    EXPECT_EQ(got->getPixelFormat(), PixelFormat::RGBA4444);
}
