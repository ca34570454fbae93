// Both animation file readers: one description written in both forms loads
// into equal models; the value rules; corrupt and malformed files add
// nothing.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/director/Director.h"
#include "movieclip/convert/ByteWriter.h"
#include "movieclip/info/TvMovieClipInfo.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/readers/BinaryAttributes.h"
#include "movieclip/readers/TvMovieclipInitFromBinary.h"
#include "movieclip/readers/TvMovieclipInitFromJson.h"
#include "movieclip/tests/AnimationFileWriter.h"
#include "movieclip/tests/ModelDump.h"
#include "settings/AppInformation.h"

using namespace tavrin;
using namespace movieclip_test;

namespace {

// The reader is a temporary that fills the given library. Tests that need the error text create a
// reader of their own.
bool loadBobj(TvMovieClipInfoLib& lib, const std::vector<uint8_t>& bytes) {
    return TvMovieclipInitFromBinary(&lib).acceptBytes(bytes.data(), bytes.size());
}

bool loadJson(TvMovieClipInfoLib& lib, const std::string& text) {
    return TvMovieclipInitFromJson(&lib).acceptText(text.data(), text.size());
}

// Returns null both for a name the dictionary does not know and for a name that has an id but no
// stored symbol.
TvMovieClipSymbolInfo* symbolNamed(TvMovieClipInfoLib& lib, const std::string& name) {
    int id = 0;
    if (!lib.getLibNameStringToInt()->getInt(name, &id)) return nullptr;
    return lib.findSymbol(id);
}

// One symbol "sym" of five frames with a single layer and key frame holding the given elements, so
// tests find them under layers[0], keyFrames[0].
FileDesc oneSymbol(std::vector<ElementDesc> elements, float pix = 1) {
    FileDesc f;
    f.pix = pix;
    SymbolDesc s;
    s.name = "sym";
    s.frames = 5;
    LayerDesc layer;
    layer.frames = 5;
    KeyFrameDesc key;
    key.elements = std::move(elements);
    layer.keyFrames.push_back(key);
    s.layers.push_back(layer);
    f.symbols.push_back(s);
    return f;
}

// The extra attributes go behind the existing ones, so the positions of the first entries, such as
// the type, do not move.
ElementDesc with(ElementDesc e, std::vector<std::pair<std::string, AttrValue>> more) {
    for (auto& m : more) e.attrs.push_back(m);
    return e;
}

// Content scale, font scaling, stroke offset and the small key map are process-wide and change how
// values are read, so each test has to start from known settings.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->setContentScaleFactor(1);
        AppInformation* app = AppInformation::getInstance();
        // Only the part of a font size above the threshold is multiplied by the factor. With a
        // factor of 1, sizes pass through unchanged until a test sets another.
        app->fFontScaleFactorThreshold = 9;
        app->fFontScaleFactorK = 1;
        TvMovieClipInfoLib::setStokenOffset(0);
        TvMovieClipInfoLib::smallKeyMap().clear();
    }
    void TearDown() override {
        engine::Director::getInstance()->setContentScaleFactor(1);
        TvMovieClipInfoLib::setStokenOffset(0);
        TvMovieClipInfoLib::smallKeyMap().clear();
    }
};

// A library touching every kind and member the JSON form carries.
FileDesc richLibrary() {
    FileDesc f;
    // A rate other than 1 makes a missed or doubled division of positions show up.
    f.pix = 2;
    SymbolDesc hero;
    hero.name = "hero";
    hero.frames = 12;
    hero.rate = 24;
    LayerDesc top;
    top.frames = 12;
    KeyFrameDesc k0;
    k0.start = 0;
    k0.motionEnd = 6;
    k0.elements.push_back(with(bitmapElement("hero.png", {10, 20}),
                               {{"sourceName", std::string("hero_src")}, {"anchorPoint", engine::Point(0, 1)},
                                {"instanceName", std::string("body")}, {"depth", 3},
                                {"rect", engine::Rect(1, 2, 30, 40)}, {"scaleValue", engine::Point(2, 3)},
                                {"rotation", 45.5f}, {"skewValue", engine::Point(4, 5)}, {"alpha", 50.f},
                                {"blend", 2}, {"color_r", 100}, {"color_g", 50}, {"color_b", 0},
                                {"offset_r", 10}, {"offset_g", 20}, {"offset_b", 30}}));
    // This text has an empty library name and no instance name, and stroke colours outside 0 to
    // 255, so defaults and clamping are exercised in both forms.
    k0.elements.push_back({{{"type", 4}, {"libName", std::string("")}, {"position", engine::Point(0, 0)},
                            {"textOriginContext", std::string("Hello")}, {"fontName", std::string("Sans")},
                            {"fontSize", 12.f}, {"textRed", 1}, {"textGrain", 2}, {"textBlue", 3},
                            {"alignmentType", 1}, {"strokeSize", 3}, {"strokeRed", 300}, {"strokeGreen", -4},
                            {"strokeBlue", 9}}});
    k0.elements.push_back({{{"type", 9}, {"libName", std::string("num")}, {"position", engine::Point(4, 4)},
                            {"fnt", std::string("digits.fnt")}, {"isScaleFnt", 3.f}, {"textRed", 1},
                            {"textGrain", 1}, {"textBlue", 1}, {"fontSize", 8.f}}});
    k0.elements.push_back({{{"type", 10}, {"libName", std::string("input")}, {"position", engine::Point(6, 8)},
                            {"textRed", 5}, {"textGrain", 6}, {"textBlue", 7}}});
    k0.elements.push_back({{{"type", 11}, {"libName", std::string("fx")}, {"position", engine::Point(1, 1)},
                            {"particle", std::string("fire")}, {"particleType", 2}}});
    top.keyFrames.push_back(k0);
    KeyFrameDesc k1;
    k1.start = 6;
    // The remaining kinds, followed by 0 and 99, which the readers do not know. Each position is
    // built from the kind, so elements that swap places show up in the dump.
    for (int kind : {1, 3, 5, 6, 7, 8, 12, 0, 99}) {
        k1.elements.push_back({{{"type", kind}, {"libName", std::string("child")}, {"position", engine::Point(kind, -kind)}}});
    }
    top.keyFrames.push_back(k1);
    hero.layers.push_back(top);
    // A layer with no key frames, and shorter than the symbol, must survive loading as an empty
    // layer.
    LayerDesc bottom;
    bottom.frames = 4;
    hero.layers.push_back(bottom);
    f.symbols.push_back(hero);

    SymbolDesc badge;
    badge.name = "badge";
    // Written in the short form, with one key frame directly under the symbol and no layers.
    badge.single = true;
    badge.singleKeyFrame.elements.push_back(bitmapElement("badge.png", {2, 2}));
    f.symbols.push_back(badge);
    return f;
}

}  // namespace

// Equal dumps show that the readers agree, but both could be wrong in the same way, so individual
// values are checked as well.
TEST_F(ReaderTest, BothFormsOfOneLibraryLoadIntoEqualModels) {
    FileDesc desc = richLibrary();
    TvMovieClipInfoLib fromJson, fromBobj;
    ASSERT_TRUE(loadJson(fromJson, writeJson(desc)));
    ASSERT_TRUE(loadBobj(fromBobj, writeBobj(desc)));
    EXPECT_EQ(fromJson.symbolCount(), 2u);
    // The dump goes by name, so the comparison does not depend on the ids that each library
    // assigned.
    EXPECT_EQ(dumpLibrary(fromJson), dumpLibrary(fromBobj));

    TvMovieClipSymbolInfo* hero = symbolNamed(fromBobj, "hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->frameCount, 12);
    EXPECT_EQ(hero->frameRate, 24);
    ASSERT_EQ(hero->layers.size(), 2u);
    EXPECT_TRUE(hero->layers[1]->keyFrames.empty());
    const auto& elements = hero->layers[0]->keyFrames[0]->elements;
    auto* bitmap = dynamic_cast<TvMovieClipBitmapElementInfo*>(elements[0]);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->sourceName, "hero_src");
    EXPECT_EQ(bitmap->position, engine::Point(5, 10));  // pixel rate 2
    // The file's depth of 3 is stored negated.
    EXPECT_EQ(bitmap->depth, -3);
    // Only the width and height of the rect become the size, and the pixel rate of 2 does not
    // divide them.
    EXPECT_EQ(bitmap->size, engine::Size(30, 40));
    EXPECT_FLOAT_EQ(bitmap->alpha, 0.5f);
    // Colour multipliers are percentages: 100 gives 255, 50 gives 127 because 127.5 is cut off,
    // and 0 gives 0.
    EXPECT_EQ(*bitmap->colorMultiplier, engine::Color3B(255, 127, 0));
    EXPECT_EQ(*bitmap->colorOffset, engine::Color3B(10, 20, 30));
    auto* text = dynamic_cast<TvMovieClipTextElementInfo*>(elements[1]);
    ASSERT_NE(text, nullptr);
    // Stroke channels are clamped to a byte, so 300 becomes 255 and -4 becomes 0.
    EXPECT_EQ(text->strokeColor, engine::Color3B(255, 0, 9));
    EXPECT_EQ(text->strokeSize, 3);
    // No instance name is stored as -1, which is not an id.
    EXPECT_EQ(text->instanceNameId, -1);
    auto* number = dynamic_cast<TvMovieClipNumberTextElementInfo*>(elements[2]);
    ASSERT_NE(number, nullptr);
    // The number text had text colours of 1, 1, 1 but keeps a white multiplier, while the input
    // text below takes its text colours 5, 6, 7 as the multiplier.
    EXPECT_EQ(*number->colorMultiplier, engine::Color3B(255, 255, 255));
    EXPECT_FLOAT_EQ(number->fontScale, 1.5f);
    EXPECT_NE(number->fontFile.find("asset/fnt/digits.fnt"), std::string::npos);
    EXPECT_EQ(*elements[3]->colorMultiplier, engine::Color3B(5, 6, 7));
    const auto& kinds = hero->layers[0]->keyFrames[1]->elements;
    ASSERT_EQ(kinds.size(), 9u);
    EXPECT_EQ(kinds[6]->type, 12);
    // Unknown kinds are kept as elements of type 0 instead of being dropped, so the key frame
    // still has all nine.
    EXPECT_EQ(kinds[7]->type, 0);
    EXPECT_EQ(kinds[8]->type, 0);

    TvMovieClipSymbolInfo* badge = symbolNamed(fromJson, "badge");
    ASSERT_NE(badge, nullptr);
    // The short form is expanded into the usual model: one frame at rate 60, one layer and one key
    // frame. Code that walks layers needs no special case for it.
    EXPECT_EQ(badge->frameCount, 1);
    EXPECT_EQ(badge->frameRate, 60);
    ASSERT_EQ(badge->layers.size(), 1u);
    EXPECT_EQ(badge->layers[0]->frameCount, 1);
    ASSERT_EQ(badge->layers[0]->keyFrames.size(), 1u);
    EXPECT_EQ(badge->layers[0]->keyFrames[0]->elements.size(), 1u);
}

TEST_F(ReaderTest, ValueRulesAgreeInBothForms) {
    // One row of the table: `before` changes the settings ahead of loading, and `check` receives
    // the elements of the only key frame, once for each form.
    struct Case {
        const char* name;
        std::vector<ElementDesc> elements;
        float pix;
        std::function<void()> before;
        std::function<void(const std::vector<TvMovieClipElementInfo*>&)> check;
    };
    const Case cases[] = {
        {"alpha 50 is half, no alpha is opaque",
         {with(bitmapElement("a", {0, 0}), {{"alpha", 50}}), bitmapElement("b", {0, 0})}, 1, nullptr,
         [](auto& e) {
             EXPECT_FLOAT_EQ(e[0]->alpha, 0.5f);
             EXPECT_FLOAT_EQ(e[1]->alpha, 1.f);
         }},
        {"an absent attribute does not keep an earlier element's value",
         {with(bitmapElement("a", {1, 1}), {{"rotation", 30.f}, {"color_r", 100}, {"color_g", 100}, {"blend", 3},
                                            {"instanceName", std::string("x")}}),
          with(bitmapElement("b", {2, 2}), {{"color_r", 100}})},
         1, nullptr,
         [](auto& e) {
             // Attributes that are absent fall back to their defaults for each element. Values
             // left over from the previous element would show here as 30, 3 and a real id.
             EXPECT_EQ(e[1]->rotation, 0);
             EXPECT_EQ(e[1]->blendMode, 0);
             EXPECT_EQ(e[1]->instanceNameId, -1);
             // Once one colour channel is given, the absent ones count as 0 and not as 100, so red
             // alone gives (255, 0, 0).
             EXPECT_EQ(*e[1]->colorMultiplier, engine::Color3B(255, 0, 0));
         }},
        {"colour offsets and strokes are clamped to bytes",
         {with(bitmapElement("a", {0, 0}), {{"offset_r", -50}, {"offset_g", 300}, {"offset_b", 255}})}, 1, nullptr,
         [](auto& e) { EXPECT_EQ(*e[0]->colorOffset, engine::Color3B(0, 255, 255)); }},
        {"depth is negated, the lowest int too",
         {with(bitmapElement("a", {0, 0}), {{"depth", 5}}), with(bitmapElement("b", {0, 0}), {{"depth", INT_MIN}})},
         1, nullptr,
         [](auto& e) {
             EXPECT_EQ(e[0]->depth, -5);
             // The negative of INT_MIN does not fit an int, so the result saturates at INT_MAX.
             EXPECT_EQ(e[1]->depth, INT_MAX);
         }},
        {"empty instance name is none",
         {with(bitmapElement("a", {0, 0}), {{"instanceName", std::string("")}})}, 1, nullptr,
         [](auto& e) { EXPECT_EQ(e[0]->instanceNameId, -1); }},
        {"instance names count from 370000",
         {with(bitmapElement("a", {0, 0}), {{"instanceName", std::string("first")}})}, 1, nullptr,
         [](auto& e) { EXPECT_GT(e[0]->instanceNameId, 370000); }},
        {"pixel rate divides positions; 0 reads as 1",
         {bitmapElement("a", {8, 6})}, 0, nullptr,
         [](auto& e) { EXPECT_EQ(e[0]->position, engine::Point(8, 6)); }},
        {"content scale divides sizes",
         {with(bitmapElement("a", {0, 0}), {{"rect", engine::Rect(0, 0, 40, 20)}})}, 1,
         [] { engine::Director::getInstance()->setContentScaleFactor(2); },
         [](auto& e) { EXPECT_EQ(e[0]->size, engine::Size(20, 10)); }},
        {"font sizes above the threshold are scaled",
         {{{{"type", 4}, {"libName", std::string("t")}, {"position", engine::Point()}, {"fontSize", 21.f}}}}, 1,
         [] { AppInformation::getInstance()->fFontScaleFactorK = 0.5f; },
         [](auto& e) { EXPECT_FLOAT_EQ(static_cast<TvMovieClipTextElementInfo*>(e[0])->fontSize, 15); }},
        {"stroke offset is subtracted",
         {{{{"type", 4}, {"libName", std::string("t")}, {"position", engine::Point()}, {"strokeSize", 3}}},
          {{{"type", 4}, {"libName", std::string("t")}, {"position", engine::Point()}}}},
         1, [] { TvMovieClipInfoLib::setStokenOffset(1); },
         [](auto& e) {
             EXPECT_EQ(static_cast<TvMovieClipTextElementInfo*>(e[0])->strokeSize, 2);
             // The offset applies only to text that has a stroke; without one the size stays 0 and
             // does not become -1.
             EXPECT_EQ(static_cast<TvMovieClipTextElementInfo*>(e[1])->strokeSize, 0);
         }},
        {"a negative stroke offset is the stroke of every stroked text",
         {{{{"type", 4}, {"libName", std::string("t")}, {"position", engine::Point()}, {"strokeSize", 9}}}}, 1,
         [] { TvMovieClipInfoLib::setStokenOffset(-2.5f); },
         [](auto& e) { EXPECT_EQ(static_cast<TvMovieClipTextElementInfo*>(e[0])->strokeSize, 2); }},
        {"bitmap anchor defaults to the centre",
         {bitmapElement("a", {0, 0})}, 1, nullptr,
         [](auto& e) {
             EXPECT_EQ(static_cast<TvMovieClipBitmapElementInfo*>(e[0])->anchorPoint, engine::Point(0.5f, 0.5f));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand because the fixture runs it once per test, while each row needs the
        // settings back at their defaults before its own `before` changes them.
        SetUp();
        if (c.before) c.before();
        FileDesc desc = oneSymbol(c.elements, c.pix);
        TvMovieClipInfoLib fromJson, fromBobj;
        ASSERT_TRUE(loadJson(fromJson, writeJson(desc)));
        ASSERT_TRUE(loadBobj(fromBobj, writeBobj(desc)));
        EXPECT_EQ(dumpLibrary(fromJson), dumpLibrary(fromBobj));
        // Both libraries go through the same check, so a failure is reported for the values
        // themselves and not just as a difference between the dumps.
        for (TvMovieClipInfoLib* lib : {&fromJson, &fromBobj}) {
            TvMovieClipSymbolInfo* s = symbolNamed(*lib, "sym");
            ASSERT_NE(s, nullptr);
            c.check(s->layers[0]->keyFrames[0]->elements);
        }
    }
}

// A repeated symbol name is no error: loading succeeds and the later definition is dropped,
// whether it comes from the same file or from a second one.
TEST_F(ReaderTest, FirstDefinitionOfASymbolWins) {
    FileDesc first = oneSymbol({bitmapElement("first", {0, 0})});
    FileDesc second = oneSymbol({bitmapElement("second", {0, 0})});
    FileDesc both = first;
    both.symbols.push_back(second.symbols[0]);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "json");
        TvMovieClipInfoLib lib;
        ASSERT_TRUE(binary ? loadBobj(lib, writeBobj(both)) : loadJson(lib, writeJson(both)));
        ASSERT_TRUE(binary ? loadBobj(lib, writeBobj(second)) : loadJson(lib, writeJson(second)));
        ASSERT_EQ(lib.symbolCount(), 1u);
        const auto* e = symbolNamed(lib, "sym")->layers[0]->keyFrames[0]->elements[0];
        // The element's library name tells the two definitions apart, as they are otherwise equal.
        EXPECT_STREQ(lib.getLibNameStringToInt()->getStringFromInt(e->symbolNameId), "first");
    }
}

// ---- binary form ------------------------------------------------------------

TEST_F(ReaderTest, BinaryElementsKeepTransformPointsScale9AndSkipUnknownAttributes) {
    // The content scale is 2 and so is the file's pixel rate, so the inset rect and both transform
    // points come out halved.
    engine::Director::getInstance()->setContentScaleFactor(2);
    ElementDesc s9 = with(bitmapElement("panel", {4, 4}), {{"insetRect", engine::Rect(2, 4, 6, 8)},
                                                           {"transformationPoint", engine::Point(4, 8)},
                                                           {"transformValue", engine::Point(2, 2)}});
    // The first attribute is the type; replacing it turns the bitmap element into the scale-9
    // kind.
    s9.attrs[0].second = 13;
    std::vector<uint8_t> bytes = writeBobj(oneSymbol({s9}, 2));
    TvMovieClipInfoLib lib;
    ASSERT_TRUE(loadBobj(lib, bytes));
    auto* info = dynamic_cast<TvMovieClipScale9BitmapElementInfo*>(
        symbolNamed(lib, "sym")->layers[0]->keyFrames[0]->elements[0]);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->insetRect, engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(info->transformationPoint, engine::Point(2, 4));
    EXPECT_EQ(info->transformValue, engine::Point(1, 1));

    // The same element with an attribute of a later format (bit 40) and
    // eight more value bytes than this reader knows.
    std::vector<uint8_t> longer;
    // The file starts with the string count, the zero-terminated strings, the pixel rate and the
    // item count. String indexes start at 1 for the first string, so 1 is "sym" and 2 is "x.png".
    putInt(longer, 2);
    for (const char* s : {"sym", "x.png"}) longer.insert(longer.end(), s, s + std::strlen(s) + 1);
    putFloat(longer, 1);
    putInt(longer, 2);
    // Writes one symbol in the single-frame form: name index, body length in bytes, then the body.
    // `extra` adds an unknown attribute with its values.
    auto item = [](std::vector<uint8_t>& out, int nameIndex, bool extra, float alphaValue) {
        std::vector<uint8_t> body;
        putInt(body, 0);  // single frame
        putInt(body, 1);  // key frame present
        // The key frame's start, its motion end (-1 for none) and the number of element slots.
        putInt(body, 0);
        putInt(body, -1);
        putInt(body, 2);
        putInt(body, 0);  // an empty slot
        putInt(body, 1);
        using namespace tavrin::binaryattr;
        // One bit for each attribute present. The mask is 64 bits wide, so the shifts need the ull
        // suffix; 1 << 40 on an int would be undefined.
        uint64_t mask = (1ull << type) | (1ull << libName) | (1ull << position) | (1ull << alpha);
        if (extra) mask |= 1ull << 40;
        std::vector<uint8_t> values;
        // The values carry no labels, so they have to come in the order in which the reader takes
        // them, which is not the order of the names in the mask above.
        putFloat(values, 3);
        putFloat(values, 4);  // position
        putInt(values, 2);    // type
        putInt(values, 2);    // libName "x.png"
        putFloat(values, alphaValue);
        if (extra) {
            putInt(values, 77);
            putInt(values, 78);
        }
        // The mask goes out as two ints, low half first. Bit 40 therefore ends up in the second
        // one.
        putInt(body, int(uint32_t(mask)));
        putInt(body, int(uint32_t(mask >> 32)));
        // The value length lets a reader step over bytes it does not understand, here the two ints
        // of the unknown attribute.
        putInt(body, int(values.size()));
        body.insert(body.end(), values.begin(), values.end());
        putInt(out, nameIndex);
        putInt(out, int(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    };
    item(longer, 1, true, 25);
    item(longer, 2, false, 75);  // a symbol named "x.png", read after the skipped bytes
    TvMovieClipInfoLib lib2;
    ASSERT_TRUE(loadBobj(lib2, longer)) << TvMovieclipInitFromBinary(&lib2).lastError();
    ASSERT_EQ(lib2.symbolCount(), 2u);
    const auto& elements = symbolNamed(lib2, "sym")->layers[0]->keyFrames[0]->elements;
    // Two slots were written, but the empty one yields no element.
    ASSERT_EQ(elements.size(), 1u);
    // The content scale is still 2 here, yet the position is unchanged: positions depend on the
    // pixel rate alone, which is 1 in this file.
    EXPECT_EQ(elements[0]->position, engine::Point(3, 4));
    EXPECT_FLOAT_EQ(elements[0]->alpha, 0.25f);
    // This value is right only if the reader landed exactly on the second item after the unknown
    // bytes of the first.
    EXPECT_FLOAT_EQ(symbolNamed(lib2, "x.png")->layers[0]->keyFrames[0]->elements[0]->alpha, 0.75f);
}

// The body is just two ints, single frame and no key frame. The symbol still gets its one layer,
// so layers[0] exists.
TEST_F(ReaderTest, BinarySingleFrameSymbolWithoutKeyFrameHasOneEmptyLayer) {
    std::vector<uint8_t> bytes;
    putInt(bytes, 1);
    bytes.insert(bytes.end(), {'e', 0});
    // A pixel rate that is not a number must not make the file fail.
    putFloat(bytes, std::nanf(""));
    putInt(bytes, 1);
    putInt(bytes, 1);
    putInt(bytes, 8);
    putInt(bytes, 0);
    putInt(bytes, 0);
    TvMovieClipInfoLib lib;
    ASSERT_TRUE(loadBobj(lib, bytes));
    TvMovieClipSymbolInfo* s = symbolNamed(lib, "e");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frameCount, 1);
    EXPECT_EQ(s->frameRate, 60);
    ASSERT_EQ(s->layers.size(), 1u);
    EXPECT_TRUE(s->layers[0]->keyFrames.empty());
}

// The body of a symbol that is already stored is never parsed. The reader moves on by the item
// length, so not even nonsense inside it can fail the file.
TEST_F(ReaderTest, BinarySymbolAlreadyLoadedIsSkippedByItsLength) {
    TvMovieClipInfoLib lib;
    ASSERT_TRUE(loadBobj(lib, writeBobj(oneSymbol({bitmapElement("a", {0, 0})}))));
    // "sym" again with a body that is garbage, then a good symbol.
    std::vector<uint8_t> bytes;
    putInt(bytes, 2);
    for (const char* s : {"sym", "other"}) bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
    putFloat(bytes, 1);
    putInt(bytes, 2);
    putInt(bytes, 1);
    // Eight bytes cover the two ints that follow, which is all the reader needs in order to reach
    // the next item.
    putInt(bytes, 8);
    putInt(bytes, 1);
    putInt(bytes, -99999);  // a layer count no reader could follow
    putInt(bytes, 2);
    putInt(bytes, 8);
    putInt(bytes, 0);
    putInt(bytes, 0);
    ASSERT_TRUE(loadBobj(lib, bytes));
    // "sym" from the first file and "other" from the second, which shows that reading resumed at
    // the right byte.
    EXPECT_EQ(lib.symbolCount(), 2u);
}

// Cuts a valid file at each possible length, then tries hand-built files with one bad value each.
// In both parts the load has to fail, give a reason and leave the library as it was.
TEST_F(ReaderTest, CorruptBinaryFilesFailAndAddNothing) {
    FileDesc desc = richLibrary();
    const std::vector<uint8_t> good = writeBobj(desc);
    // The loop stops before the full length, so only true prefixes are tried, starting with the
    // empty file.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> prefix(good.begin(), good.begin() + long(n));
        TvMovieClipInfoLib lib;
        TvMovieclipInitFromBinary reader(&lib);
        // Fatal on purpose: a reader that accepts one cut would probably accept many, and the
        // length printed here is enough to find the place.
        ASSERT_FALSE(reader.acceptBytes(prefix.data(), prefix.size())) << n;
        ASSERT_EQ(lib.symbolCount(), 0u) << n;
        ASSERT_FALSE(reader.lastError().empty());
    }

    // `reason` is a part of the expected error text, so a file that fails for some other cause
    // does not pass.
    struct Patch {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes;
        const char* reason;
    };
    // The string count is written as given and need not match the texts, which is how the bad
    // count cases are made.
    auto header = [](int strings, std::vector<const char*> texts) {
        std::vector<uint8_t> b;
        putInt(b, strings);
        for (const char* s : texts) b.insert(b.end(), s, s + std::strlen(s) + 1);
        putFloat(b, 1);
        return b;
    };
    const Patch patches[] = {
        {"string index beyond the dictionary",
         [&] {
             auto b = header(1, {"a"});
             putInt(b, 1);
             putInt(b, 2);  // name index 2 of a dictionary of 0..1
             putInt(b, 0);
             return b;
         },
         "string index"},
        {"negative string index",
         [&] {
             auto b = header(1, {"a"});
             putInt(b, 1);
             putInt(b, -1);
             putInt(b, 0);
             putInt(b, 0);
             return b;
         },
         "string index"},
        {"negative string count", [&] { return header(-5, {}); }, "string count"},
        {"huge string count", [&] { return header(0x7fffffff, {"a"}); }, "string count"},
        {"huge item count",
         [&] {
             auto b = header(1, {"a"});
             // The count is the last thing in the file. It has to be checked against the bytes
             // left before anything is reserved or looped over.
             putInt(b, 0x7fffffff);
             return b;
         },
         "item count"},
        {"item length beyond the file",
         [&] {
             auto b = header(1, {"a"});
             putInt(b, 1);
             putInt(b, 1);
             // The item claims 1000 bytes while only the four of the next int follow.
             putInt(b, 1000);
             putInt(b, 0);
             return b;
         },
         "item length"},
        {"negative layer count",
         [&] {
             auto b = header(1, {"a"});
             putInt(b, 1);
             putInt(b, 1);
             // Sixteen bytes hold the four ints up to and including the layer count, so the length
             // itself is right and only the count is at fault.
             putInt(b, 16);
             putInt(b, 1);
             putInt(b, 1);
             putInt(b, 1);
             putInt(b, -3);
             return b;
         },
         "layer count"},
        {"huge element count",
         [&] {
             auto b = header(1, {"a"});
             putInt(b, 1);
             putInt(b, 1);
             putInt(b, 20);
             putInt(b, 0);
             putInt(b, 1);
             putInt(b, 0);
             putInt(b, -1);
             // At four bytes per slot this count needs 2^32 bytes, which wraps to 0 in 32-bit
             // arithmetic, so a check done in that width would let it through.
             putInt(b, 0x40000000);
             return b;
         },
         "element count"},
        {"attribute length shorter than the values",
         [&] {
             auto b = header(1, {"a"});
             putInt(b, 1);
             putInt(b, 1);
             putInt(b, 40);
             putInt(b, 0);
             putInt(b, 1);
             putInt(b, 0);
             putInt(b, -1);
             putInt(b, 1);
             putInt(b, 1);
             // Only the position bit is set, so the values should be one point of two floats.
             putInt(b, 1 << tavrin::binaryattr::position);
             putInt(b, 0);
             putInt(b, 4);  // a point takes 8
             putFloat(b, 1);
             putFloat(b, 2);
             return b;
         },
         "unexpected end"},
        {"unterminated dictionary string",
         [&] {
             std::vector<uint8_t> b;
             putInt(b, 1);
             // The file ends right after this character, with no closing zero, so a search for the
             // end of the string has to stop at the end of the data.
             b.push_back('a');
             return b;
         },
         "unterminated"},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.name);
        // A good file first, so a failure must also leave it alone.
        TvMovieClipInfoLib lib;
        ASSERT_TRUE(loadBobj(lib, writeBobj(oneSymbol({bitmapElement("kept", {0, 0})}))));
        std::vector<uint8_t> bytes = p.bytes();
        TvMovieclipInitFromBinary reader(&lib);
        EXPECT_FALSE(reader.acceptBytes(bytes.data(), bytes.size()));
        EXPECT_NE(reader.lastError().find(p.reason), std::string::npos) << reader.lastError();
        // The message also names the byte offset where reading stopped.
        EXPECT_NE(reader.lastError().find("at byte"), std::string::npos);
        // Only the symbol of the first file remains: nothing was added and nothing that was there
        // before was removed.
        EXPECT_EQ(lib.symbolCount(), 1u);
    }
}

// Loading is all or nothing: when a later symbol fails, those already read from the same file are
// taken out again.
TEST_F(ReaderTest, FailedFileRemovesTheSymbolsItReadBeforeTheFault) {
    FileDesc desc = richLibrary();
    std::vector<uint8_t> bytes = writeBobj(desc);
    bytes.resize(bytes.size() - 3);  // "badge" is cut; "hero" was whole
    TvMovieClipInfoLib lib;
    EXPECT_FALSE(loadBobj(lib, bytes));
    EXPECT_EQ(lib.symbolCount(), 0u);

    std::string json = writeJson(desc);
    // The last occurrence belongs to "badge" because it is written last. Renaming the key makes a
    // required member absent, while "hero" before it is intact.
    json.replace(json.rfind("\"position\""), 10, "\"notposition\"");  // badge's element
    EXPECT_FALSE(loadJson(lib, json));
    EXPECT_EQ(lib.symbolCount(), 0u);
}

// ---- JSON form ---------------------------------------------------------------

TEST_F(ReaderTest, JsonMembersByIndexNotByCount) {
    // Entries are looked up by the index written as plain decimal, from 0 up to the count. Index 1
    // is absent and skipped, "00" is not an index, and "7" lies beyond the count of 3. The element
    // count of a billion with a single entry must cost neither the time nor the memory it
    // suggests.
    const char* text = R"({"fileInfo":{"pix":1},"libItemDict":{"s":{"frameCount":9,"frameRate":30,"layerCount":1,
        "layerDict":{"0":{"frameCount":9,"keyFrameCount":3,"keyFrameDict":{
            "2":{"startFrame":6,"elementNum":1000000000,"elementDict":{"0":{"type":2,"libName":"c","position":"{0,0}"}}},
            "0":{"startFrame":0,"elementNum":1,"elementDict":{"0":{"type":2,"libName":"a","position":"{0,0}"},
                                                                "1":{"type":2,"libName":"beyond","position":"{0,0}"}}},
            "00":{"startFrame":1},
            "7":{"startFrame":7}}}}}}})";
    TvMovieClipInfoLib lib;
    ASSERT_TRUE(loadJson(lib, text));
    auto* layer = symbolNamed(lib, "s")->layers[0];
    ASSERT_EQ(layer->keyFrames.size(), 2u);
    // The order follows the index and not the text, in which entry "2" comes first.
    EXPECT_EQ(layer->keyFrames[0]->startFrame, 0);
    // The element count is 1, so the entry at index 1 is ignored.
    EXPECT_EQ(layer->keyFrames[0]->elements.size(), 1u);
    EXPECT_EQ(layer->keyFrames[1]->startFrame, 6);
    EXPECT_EQ(layer->keyFrames[1]->motionEndFrameIndex, -1);
}

// An optional member of the wrong type falls back to its default, while a required one, the
// library name or the position, fails the whole file.
TEST_F(ReaderTest, JsonNumbersWrongTypesAndRequiredMembers) {
    // A layer count of 0 selects the short form, with the elements directly under the symbol.
    auto element = [](const std::string& members) {
        return R"({"libItemDict":{"s":{"layerCount":0,"elementNum":1,"elementDict":{"0":{)" + members + "}}}}}";
    };
    TvMovieClipInfoLib lib;
    ASSERT_TRUE(loadJson(lib, element(R"("type":2,"libName":"a","position":"{1,2}","rotation":90,"depth":1e30,
        "alpha":"50","scaleValue":7,"blend":0)")));
    auto* e = symbolNamed(lib, "s")->layers[0]->keyFrames[0]->elements[0];
    EXPECT_EQ(e->rotation, 90);
    EXPECT_EQ(e->depth, -2147483647);  // saturated, then negated
    EXPECT_EQ(e->alpha, 1);            // a string is no number
    // A scale has to be a point in text form, so the bare number 7 is ignored and the default 1
    // stays.
    EXPECT_EQ(e->scaleX, 1);
    TvMovieClipInfoLib lib2;
    // Whole numbers written with a decimal point are accepted where an int is wanted.
    ASSERT_TRUE(loadJson(lib2, element(R"("type":2.0,"libName":"a","position":"{1,2}","rotation":90.0)")));
    EXPECT_EQ(symbolNamed(lib2, "s")->layers[0]->keyFrames[0]->elements[0]->rotation, 90);
    EXPECT_EQ(symbolNamed(lib2, "s")->layers[0]->keyFrames[0]->elements[0]->type, 2);

    // In turn: no library name, a number as library name, no position, a position without braces,
    // and one whose brace is not closed.
    for (const char* bad : {R"("type":2,"position":"{1,2}")", R"("type":2,"libName":3,"position":"{1,2}")",
                            R"("type":2,"libName":"a")", R"("type":2,"libName":"a","position":"1,2")",
                            R"("type":2,"libName":"a","position":"{1,2")"}) {
        TvMovieClipInfoLib empty;
        EXPECT_FALSE(loadJson(empty, element(bad))) << bad;
        EXPECT_EQ(empty.symbolCount(), 0u);
    }
}

TEST_F(ReaderTest, JsonParseErrorNamesTheLine) {
    TvMovieClipInfoLib lib;
    TvMovieclipInitFromJson reader(&lib);
    // The doubled comma is on the third line, after two line breaks, so a count that starts at 1
    // gives 3.
    std::string text = "{\"fileInfo\":{\"pix\":1},\n\"libItemDict\":{\n\"s\": {\"layerCount\": 0,,}\n}}";
    EXPECT_FALSE(reader.acceptText(text.data(), text.size()));
    EXPECT_EQ(reader.lastErrorLine(), 3);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix of the message.
    EXPECT_EQ(reader.lastError().rfind("Error at line 3: ", 0), 0u) << reader.lastError();
    EXPECT_EQ(lib.symbolCount(), 0u);
}

TEST_F(ReaderTest, SmallKeysRenameMembersButNeverIndexesOrSymbolNames) {
    std::string error;
    // Numbers and non-blank strings are usable short names: libName becomes "0" and type becomes
    // "t". An empty string, a blank one and an array are not, so those three members keep their
    // long names.
    ASSERT_TRUE(TvMovieClipInfoLib::smallKeyMap().loadFromText(
        R"({"libName":0,"position":1,"type":"t","layerCount":"","elementDict":" ","alpha":[1],"elementNum":3})",
        &error));
    EXPECT_EQ(TvMovieClipInfoLib::getKeyBySmallKey("libName"), "0");
    // The same call also maps a short name back to its long one.
    EXPECT_EQ(TvMovieClipInfoLib::getKeyBySmallKey("0"), "libName");
    EXPECT_EQ(TvMovieClipInfoLib::getKeyBySmallKey("layerCount"), "layerCount");
    EXPECT_EQ(TvMovieClipInfoLib::getKeyBySmallKey("elementDict"), "elementDict");
    EXPECT_EQ(TvMovieClipInfoLib::getKeyBySmallKey("alpha"), "alpha");
    // Symbol "0" and element index "0" stay as they are; "type" is "t".
    const char* text = R"({"libItemDict":{"0":{"layerCount":0,"3":2,"elementDict":{
        "0":{"t":12,"0":"clip","1":"{4,5}"},"1":{"t":2,"0":"x.png","1":"{0,0}","libName":"ignored"}}}}})";
    TvMovieClipInfoLib lib;
    ASSERT_TRUE(loadJson(lib, text));
    TvMovieClipSymbolInfo* s = symbolNamed(lib, "0");
    ASSERT_NE(s, nullptr);
    const auto& e = s->layers[0]->keyFrames[0]->elements;
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0]->type, 12);
    EXPECT_STREQ(lib.getLibNameStringToInt()->getStringFromInt(e[0]->symbolNameId), "clip");
    EXPECT_EQ(e[0]->position, engine::Point(4, 5));
    EXPECT_STREQ(lib.getLibNameStringToInt()->getStringFromInt(e[1]->symbolNameId), "x.png");

    // Without a configuration the long names are needed: no "elementNum",
    // no elements.
    TvMovieClipInfoLib::smallKeyMap().clear();
    TvMovieClipInfoLib plain;
    // The file still loads, since an absent element count reads as no elements and the unknown
    // members inside are never looked at.
    ASSERT_TRUE(loadJson(plain, text));
    EXPECT_TRUE(symbolNamed(plain, "0")->layers[0]->keyFrames[0]->elements.empty());
}

// Type 13 is a scale-9 bitmap in the binary form only. Here it is treated like an unknown kind:
// the load succeeds and the element is kept with type 0.
TEST_F(ReaderTest, JsonScale9IsNotAKindOfTheJsonForm) {
    TvMovieClipInfoLib lib;
    ASSERT_TRUE(loadJson(lib, R"({"libItemDict":{"s":{"layerCount":0,"elementNum":1,"elementDict":{
        "0":{"type":13,"libName":"a","position":"{0,0}","insetRect":"{{1,1},{2,2}}"}}}}})"));
    EXPECT_EQ(symbolNamed(lib, "s")->layers[0]->keyFrames[0]->elements[0]->type, 0);
}
