// The factory's bitmaps, scale-9 sprites and particle systems over real
// sheets and PNG files in a headless GL context; texture groups; the pixel
// format rule.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/containers/PlistValue.h"
#include "engine/director/Director.h"
#include "engine/nodes/Node.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/sprites/ParticleSystemQuad.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/textures/tests/TextureTestSupport.h"
#include "movieclip/factory/TvMovieClipFactory.h"
#include "movieclip/lib/TvTextureInfoLib.h"
#include "movieclip/lib/TvTexturePixelFormatRule.h"
#include "movieclip/loader/TvTextureCacheInfo.h"
#include "movieclip/tests/SheetFixture.h"
#include "settings/AppInformation.h"

using namespace tavrin;
using namespace movieclip_test;
using namespace engine::testing_gl;
using engine::Color4B;
using engine::PlistValue;

namespace {

// Frames are looked up by name through the factory and checked by drawing them and by asking the
// engine's caches what they hold. A test writes images and property lists under the asset root,
// registers the frames with indexSheet() and then asks TvMovieClipFactory for them. The caches,
// the content scale, the texture groups and the pixel format rule are shared by the whole process,
// so the order of steps matters and a test that changes one of them has to put it back or rely on
// the fixture to do so. Work that the groups put off runs when tick() advances the scheduler.
const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255), kWhite(255, 255, 255, 255);

// Merges a small index of the form sheet -> "frames" -> names, which is how the factory learns the
// sheet of a frame. Nothing is read from disk here, so a test can also index a sheet that is
// broken or does not exist. Further calls add sheets to those already known.
void indexSheet(const std::string& sheet, std::vector<std::string> frames) {
    PlistValue index = PlistValue::dict();
    PlistValue entry = PlistValue::dict();
    PlistValue list = PlistValue::array();
    for (auto& f : frames) list.push(f);
    entry.set("frames", list);
    index.set(sheet, entry);
    TvTextureInfoLib::instance()->mergeIndex(index);
}

// Runs one 60 fps step of the scheduler without drawing, enough for work scheduled for the next
// tick.
void tick() { engine::Director::getInstance()->getScheduler()->update(1.f / 60); }

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The context and the asset root come first, because the steps below write files under
        // that root and the tests create textures.
        glContext();
        assetRoot();
        resetCaches();
        // Sheet rectangles depend on the content scale, and some tests raise it to 2.
        engine::Director::getInstance()->setContentScaleFactor(1);
        // Solid green, a colour the sheets in these tests do not use, so a centre pixel tells the
        // placeholder from a real frame.
        writeTwoColourPng("static/WhenCannotFindShowThis.png", 4, 4, kGreen, kGreen);
        // -1 stands for no priority; a value left over from another test would win over the
        // arguments passed here.
        TvMovieClipFactory::texturePriority = -1;
    }
    void TearDown() override {
        engine::Director::getInstance()->setContentScaleFactor(1);
        resetCaches();
    }
    // Recognises the placeholder by its texture's cache key, which holds the full path, hence the
    // substring search. A sprite without a texture gives false, so an empty sprite is not mistaken
    // for the placeholder.
    static bool isPlaceholder(engine::Sprite* s) {
        return s->getTexture() && engine::TextureCache::getInstance()->getKeyForTexture(s->getTexture()).find(
                                      "WhenCannotFindShowThis") != std::string::npos;
    }
    // Draws the sprite at the centre and reads the centre pixel.
    static Color4B drawnCentre(engine::Node* n) {
        // The temporary root holds the node while it is drawn and is released on return.
        engine::RefPtr<engine::Node> root(engine::Node::create());
        root->addChild(n);
        n->setPosition(engine::Point(64, 64));
        // Enlarges tiny sprites so that the centre pixel lies well inside them: 4 x 2 becomes 16 x
        // 8. The node keeps this scale and position afterwards.
        n->setScale(4);
        beginFrame();
        root->visit(&renderContext(), engine::AffineTransform::identity());
        // The pixel has to be read between beginFrame() and endFrame(), after the visit has drawn
        // the node.
        Color4B c = pixelAt(64, 64);
        endFrame();
        // Detaches the node, so that a caller holding a reference can add it to another parent.
        root->removeAllChildren();
        return c;
    }
};

}  // namespace

TEST_F(FactoryTest, BitmapFromItsSheetAtContentScaleTwo) {
    // Set before the sheet is loaded, since the frame's rectangle is converted to points with this
    // scale.
    engine::Director::getInstance()->setContentScaleFactor(2);
    // The left 8 pixels are red and the right 8 blue, so the colour drawn shows which frame was
    // cut out.
    writeTwoColourPng("sheets/duo.png", 16, 4, kRed, kBlue);
    writeText("sheets/duo.plist", sheetPlist({{"left.png", {0, 0, 8, 4}}, {"right.png", {8, 0, 8, 4}}},
                                             {{"textureFileName", "duo.png"}}));
    indexSheet("sheets/duo.plist", {"left.png", "right.png"});

    engine::Sprite* right = TvMovieClipFactory::getBitmapByName("right.png", -1, false);
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(isPlaceholder(right));
    EXPECT_EQ(right->getContentSize(), engine::Size(4, 2));  // 8×4 pixels at scale 2
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("right.png");
    ASSERT_NE(frame, nullptr);
    // The pixel rectangle (8, 0, 8, 4) divided by 2; the offset is scaled as well as the size.
    EXPECT_EQ(frame->getRect(), engine::Rect(4, 0, 4, 2));
    // The sheet and its texture are keyed by their resolved paths.
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSheetLoaded(assetRoot() + "sheets/duo.plist"));
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(assetRoot() + "sheets/duo.png"), nullptr);
    EXPECT_TRUE(near(drawnCentre(right), kBlue, 8));
    EXPECT_TRUE(near(drawnCentre(TvMovieClipFactory::getBitmapDisplayByName("left.png")), kRed, 8));
    // Both spellings of the method exist and must give the same frame.
    EXPECT_TRUE(near(drawnCentre(TvMovieClipFactory::getBimapDisplayByName("left.png")), kRed, 8));
}

TEST_F(FactoryTest, TextureNamedByAssetIdOrRealTextureFileName) {
    writeTwoColourPng("elsewhere/painted.png", 8, 8, kBlue, kBlue);
    // The asset id is a path from the asset root, not from the sheet's folder. It wins over
    // textureFileName: no.png is never written, so only the id can lead to the blue image.
    writeText("sheets/byid.plist", sheetPlist({{"id.png", {0, 0, 8, 8}}},
                                              {{"TvAssetID", "elsewhere/painted.png"}, {"textureFileName", "no.png"}}));
    writeTwoColourPng("sheets/real_name.png", 8, 8, kRed, kRed);
    // Unlike the asset id, this name is looked up beside the sheet.
    writeText("sheets/byreal.plist", sheetPlist({{"real.png", {0, 0, 8, 8}}},
                                                {{"realTextureFileName", "real_name.png"}}));
    writeTwoColourPng("sheets/plain.png", 8, 8, kWhite, kWhite);
    // With no texture named at all, the image with the sheet's own base name is used: plain.plist
    // leads to plain.png.
    writeText("sheets/plain.plist", sheetPlist({{"plain_frame.png", {0, 0, 8, 8}}}, {}));
    indexSheet("sheets/byid.plist", {"id.png"});
    indexSheet("sheets/byreal.plist", {"real.png"});
    indexSheet("sheets/plain.plist", {"plain_frame.png"});

    EXPECT_TRUE(near(drawnCentre(TvMovieClipFactory::getBitmapByName("id.png")), kBlue, 8));
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(assetRoot() + "elsewhere/painted.png"), nullptr);
    EXPECT_TRUE(near(drawnCentre(TvMovieClipFactory::getBitmapByName("real.png")), kRed, 8));
    EXPECT_TRUE(near(drawnCentre(TvMovieClipFactory::getBitmapByName("plain_frame.png")), kWhite, 8));
}

TEST_F(FactoryTest, BitmapsAreNeverNull) {
    writeTwoColourPng("sheets/small.png", 8, 8, kRed, kRed);
    writeText("sheets/small.plist", sheetPlist({{"present.png", {0, 0, 8, 8}}}, {}));
    writeText("sheets/notexture.plist", sheetPlist({{"orphan.png", {0, 0, 8, 8}}}, {}));
    writeText("sheets/broken.plist", "this is not a property list");
    // The index promises lacking.png but the sheet does not hold it, so the lookup fails only
    // after the sheet has loaded.
    indexSheet("sheets/small.plist", {"present.png", "lacking.png"});
    indexSheet("sheets/notexture.plist", {"orphan.png"});
    indexSheet("sheets/broken.plist", {"broken.png"});
    indexSheet("sheets/absent.plist", {"absent.png"});

    // Five ways to fail, in order: not indexed, indexed but not in the sheet, sheet without an
    // image, sheet that cannot be parsed, and sheet file missing. Each ends in the green
    // placeholder.
    for (const char* frame : {"never.indexed.png", "lacking.png", "orphan.png", "broken.png", "absent.png"}) {
        SCOPED_TRACE(frame);
        engine::Sprite* s = TvMovieClipFactory::getBitmapByName(frame);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(isPlaceholder(s));
        EXPECT_TRUE(near(drawnCentre(s), kGreen, 8));
        ASSERT_NE(TvMovieClipFactory::getBitmapByNameForScale9Sprite(frame), nullptr);
    }
    // This frame shares its sheet with lacking.png, so the failed lookup must not have spoiled the
    // sheet for the others.
    EXPECT_FALSE(isPlaceholder(TvMovieClipFactory::getBitmapByName("present.png")));
    EXPECT_NE(TvMovieClipFactory::getBitmapByNameForScale9Sprite("present.png"), nullptr);

    // Without the placeholder image: an empty sprite.
    std::filesystem::remove(assetRoot() + "static/WhenCannotFindShowThis.png");
    // Deleting the file is not enough, because the placeholder's texture is still cached from the
    // loop above.
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::Sprite* empty = TvMovieClipFactory::getBitmapByName("never.indexed.png");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
}

TEST_F(FactoryTest, PrioritiesGroupSheetsAndGroupsAreRemovedOnTheNextTick) {
    // Each sheet has a part to play: g1 has a sprite that stays in use, g2 is only cached, and g3
    // belongs to another group and must survive.
    for (const char* name : {"g1", "g2", "g3"}) {
        std::string n = name;
        writeTwoColourPng("groups/" + n + ".png", 8, 8, kRed, kRed);
        writeText("groups/" + n + ".plist", sheetPlist({{n + "_frame.png", {0, 0, 8, 8}}}, {}));
        indexSheet("groups/" + n + ".plist", {n + "_frame.png"});
    }
    TvTextureCacheInfo* groups = TvTextureCacheInfo::instance();
    const std::string g1 = assetRoot() + "groups/g1.plist", g2 = assetRoot() + "groups/g2.plist",
                      g3 = assetRoot() + "groups/g3.plist";

    // The reference keeps this sprite, and with it g1's texture, alive when the pool is cleared
    // below.
    engine::RefPtr<engine::Sprite> held(TvMovieClipFactory::getBitmapByName("g1_frame.png", 3));
    TvMovieClipFactory::texturePriority = 3;
    TvMovieClipFactory::getBitmapByName("g2_frame.png", true);  // the bool form uses texturePriority
    TvMovieClipFactory::texturePriority = -1;
    TvMovieClipFactory::getBitmapByName("g3_frame.png", 2);
    TvMovieClipFactory::getBitmapByName("g3_frame.png", 5);  // already in group 2
    EXPECT_EQ(groups->priorityOfSheet(g1), 3);
    EXPECT_EQ(groups->priorityOfSheet(g2), 3);
    // The first request decides the group; asking again with 5 does not move the sheet.
    EXPECT_EQ(groups->priorityOfSheet(g3), 2);
    // Lets go of the sprites nobody holds. Without this, g2's texture would still be in use at the
    // tick and would stay in the cache.
    engine::AutoreleasePool::current().clear();

    groups->removeTexturesByPriority(3);
    // Asking twice for the same group has to be harmless: the group stays pending and is removed
    // once on the tick.
    groups->removeTexturesByPriority(3);
    EXPECT_TRUE(groups->isPending(3));
    // Nothing happens before the tick.
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("g2_frame.png"), nullptr);
    tick();
    EXPECT_FALSE(groups->isPending(3));
    EXPECT_EQ(groups->sheetsOfGroup(3), nullptr);
    // The frames go for the whole group, even for g1, whose texture stays because a sprite uses
    // it.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("g1_frame.png"), nullptr);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("g2_frame.png"), nullptr);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // g1's texture is still used by a sprite; g2's was only cached.
    EXPECT_NE(textures->getTextureForKey(assetRoot() + "groups/g1.png"), nullptr);
    EXPECT_EQ(textures->getTextureForKey(assetRoot() + "groups/g2.png"), nullptr);
    // A removed sheet belongs to no group any more, which reads as -1, so a later load can place
    // it afresh.
    EXPECT_EQ(groups->priorityOfSheet(g1), -1);
    EXPECT_EQ(groups->priorityOfSheet(g3), 2);
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("g3_frame.png"), nullptr);
    groups->removeTexturesByPriority(99);  // no such group: nothing scheduled
    EXPECT_FALSE(groups->isPending(99));
}

TEST_F(FactoryTest, ParticlesByNameAndByPath) {
    // The shared start of each particle file, left open on purpose: each file adds its texture
    // keys and closes the dict itself.
    const std::string system =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>1</real>"
        "<key>duration</key><real>-1</real>";
    writeTwoColourPng("asset/particle/spark.png", 4, 4, kWhite, kWhite);
    // A bare name such as "spark" is looked up here, in asset/particle with .plist added.
    writeText("asset/particle/spark.plist",
              system + "<key>textureFileName</key><string>spark.png</string></dict></plist>\n");
    writeTwoColourPng("fx/painted/flame.png", 4, 4, kRed, kRed);
    // none.png does not exist, so the system can only load if the asset id wins over
    // textureFileName.
    writeText("fx/flame.plist", system +
                                    "<key>textureFileName</key><string>none.png</string>"
                                    "<key>TvAssetID</key><string>fx/painted/flame.png</string></dict></plist>\n");
    // An image called flame.png exists only under fx/painted. The id is taken as a path from the
    // asset root and not searched for, so this file yields no particle system.
    writeText("fx/badid.plist", system + "<key>TvAssetID</key><string>flame.png</string></dict></plist>\n");

    engine::ParticleSystemQuad* spark = TvMovieClipFactory::getParticleByName("spark");
    ASSERT_NE(spark, nullptr);
    engine::ParticleSystemQuad* flame = TvMovieClipFactory::getParticleByName("fx/flame.plist");
    ASSERT_NE(flame, nullptr);
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(assetRoot() + "fx/painted/flame.png"), nullptr);
    // The same file as above, this time by its full path, which must not get the asset root put in
    // front again.
    EXPECT_NE(TvMovieClipFactory::getParticleByName(assetRoot() + "fx/flame.plist"), nullptr);  // absolute
    EXPECT_EQ(TvMovieClipFactory::getParticleByName("fx/badid.plist"), nullptr);
    EXPECT_EQ(TvMovieClipFactory::getParticleByName("missing"), nullptr);
    EXPECT_EQ(TvMovieClipFactory::getParticleByName(""), nullptr);
    // A long name with "/" at index 48 is read as built.
    std::string longName(48, 'a');
    // The 48 letters fill indexes 0 to 47, which puts the slash at 48. No such file exists, so the
    // lookup has to end in null.
    longName += "/x.plist";
    EXPECT_EQ(TvMovieClipFactory::getParticleByName(longName), nullptr);
}

TEST_F(FactoryTest, PixelFormatRuleTableAndQualityChanges) {
    TvTexturePixelFormatRule* rule = TvTexturePixelFormatRule::instance();
    // The rule is shared by the process, so entries and quality from earlier tests are replaced
    // before the table is checked.
    rule->clearInfo();
    rule->setTextureQualitySetting("high");
    // "hd" arrives as a string and also sets the content scale: "0" gives 1 and "1" gives 2.
    ASSERT_TRUE(rule->acceptText(R"({"rules":{"bg":"RGB565","icons":"RGBA4444","odd":"nonsense"},"hd":"0"})"));
    EXPECT_FALSE(rule->getIsUseHDResource());
    EXPECT_EQ(engine::Director::getInstance()->getContentScaleFactor(), 1);
    // The empty rule set adds nothing and removes nothing: the table below still finds the entry
    // for bg from the first text.
    ASSERT_TRUE(rule->acceptText(R"({"rules":{},"hd":"1"})"));
    EXPECT_TRUE(rule->getIsUseHDResource());
    EXPECT_EQ(engine::Director::getInstance()->getContentScaleFactor(), 2);
    // Undoes the scale set by the "hd" value before any texture is loaded.
    engine::Director::getInstance()->setContentScaleFactor(1);

    struct Row {
        const char* quality;
        const char* name;
        bool png;
        int format;
    };
    // Names match by base name, without folder or extension, so a/bg.png and bg.png share an
    // entry. Under high the entry for bg is not applied; under normal it is, while unlisted names
    // keep 0. Under low the listed, unlisted and unreadable entries tried here all give 6. A name
    // that is not a PNG gets no answer at all.
    const Row rows[] = {
        {"high", "a/bg.png", true, 0},      {"high", "a/other.png", true, 0},  {"normal", "a/bg.png", true, 2},
        {"normal", "a/other.png", true, 0}, {"low", "a/other.png", true, 6},   {"low", "x/icons.png", true, 6},
        {"low", "a/odd.png", true, 6},      {"low", "a/bg.jpg", false, -1},    {"normal", "bg.png", true, 2},
    };
    for (const Row& r : rows) {
        // Set again for each row, so the rows do not depend on their order.
        rule->setTextureQualitySetting(r.quality);
        int format = -1;
        EXPECT_EQ(rule->getTexturePixelFormatRuleByTextureName(r.name, format), r.png) << r.quality << " " << r.name;
        // When the rule declines, there is no format to compare, so the -1 in the jpg row is only
        // a filler.
        if (r.png) {
            EXPECT_EQ(format, r.format) << r.quality << " " << r.name;
        }
    }

    // Textures loaded through the cache follow the rule; a quality change
    // reloads them in their new format.
    rule->setTextureQualitySetting("high");
    // The base name bg is what connects this file to its entry in the rules.
    std::string path = writeTwoColourPng("quality/bg.png", 4, 4, kRed, kBlue);
    engine::Texture2D* t = engine::TextureCache::getInstance()->addImage(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelFormat(), engine::PixelFormat::RGBA8888);
    rule->setTextureQualitySetting("normal");
    // The same texture object is asked again: the reload happens in place, so whoever holds the
    // pointer sees the new format.
    EXPECT_EQ(t->getPixelFormat(), engine::PixelFormat::RGB565);
    rule->setTextureQualitySetting("high");
    EXPECT_EQ(t->getPixelFormat(), engine::PixelFormat::RGBA8888);

    // Closed rule: the texture chooses for itself.
    AppInformation::getInstance()->closeTexturePixelFormatRule();
    rule->setTextureQualitySetting("low");
    std::string other = writeTwoColourPng("quality/other.png", 4, 4, kRed, kBlue);
    engine::Texture2D* free = engine::TextureCache::getInstance()->addImage(other);
    ASSERT_NE(free, nullptr);
    // The table gives 6 for an unlisted PNG under low, the same format as for icons; with the rule
    // closed the texture keeps RGBA8888.
    EXPECT_EQ(free->getPixelFormat(), engine::PixelFormat::RGBA8888);
    // The fixture does not restore the switch or the quality, so both are put back here for the
    // tests that follow.
    AppInformation::getInstance()->m_bCloseTexturePixelFormatRule = false;
    rule->setTextureQualitySetting("high");
}
