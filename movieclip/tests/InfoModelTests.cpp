/*
 * Checks the rules of the movie clip info objects without reading any asset file: which key frame
 * answers for a frame index, what a fresh element holds, which class a kind code produces and how
 * derived values are clamped. The tests build small trees of symbol, layer, key frame and element
 * by hand and query them directly. Ownership runs downwards, so releasing the root symbol has to
 * take the whole tree with it. The two release tests rely on a sanitizer run to report a leak or a
 * bad free.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <typeinfo>

#include "movieclip/info/TvElementValueRules.h"
#include "movieclip/info/TvMovieClipInfo.h"
#include "movieclip/info/TvResFileNameStr.h"

using namespace tavrin;

namespace {

// Returns a heap key frame whose single reference goes to the caller. The tests hand it on by
// placing it in a layer's keyFrames and never release it themselves.
TvMovieClipKeyFrameInfo* keyFrameAt(int start) {
    auto* k = new TvMovieClipKeyFrameInfo();
    k->startFrame = start;
    return k;
}

}  // namespace

TEST(InfoModel, KeyFrameByFrameIndexFollowsStartFramesAndLayerEnd) {
    TvMovieClipLayerInfo layer;
    layer.frameCount = 10;
    // The first key frame covers 0 to 3 because the next starts at 4. The last one runs on to
    // frameCount, so 4 to 9 give the second and 10 is already outside.
    layer.keyFrames = {keyFrameAt(0), keyFrameAt(4)};
    EXPECT_EQ(layer.getKeyFrameInfoByFrameIndex(0), layer.keyFrames[0]);
    EXPECT_EQ(layer.getKeyFrameInfoByFrameIndex(3), layer.keyFrames[0]);
    for (int f = 4; f < 10; ++f) EXPECT_EQ(layer.getKeyFrameInfoByFrameIndex(f), layer.keyFrames[1]);
    EXPECT_EQ(layer.getKeyFrameInfoByFrameIndex(10), nullptr);

    // Frames before the first key frame give null, not the nearest key frame.
    TvMovieClipLayerInfo late;
    late.frameCount = 5;
    late.keyFrames = {keyFrameAt(2)};
    EXPECT_EQ(late.getKeyFrameInfoByFrameIndex(0), nullptr);
    EXPECT_EQ(late.getKeyFrameInfoByFrameIndex(1), nullptr);
    EXPECT_EQ(late.getKeyFrameInfoByFrameIndex(2), late.keyFrames[0]);

    TvMovieClipLayerInfo empty;
    // Frame 1 lies within frameCount, but without key frames there is still nothing to return.
    empty.frameCount = 3;
    EXPECT_EQ(empty.getKeyFrameInfoByFrameIndex(1), nullptr);
}

TEST(InfoModel, ElementDefaults) {
    TvMovieClipElementInfo e;
    EXPECT_EQ(e.type, 0);
    // -1 stands for no instance name; dumpElement tests for the same value before it looks a name
    // up.
    EXPECT_EQ(e.instanceNameId, -1);
    EXPECT_EQ(e.depth, 0);
    EXPECT_EQ(e.scaleX, 1);
    EXPECT_EQ(e.scaleY, 1);
    EXPECT_EQ(e.alpha, 1);
    EXPECT_EQ(e.position, engine::Point());
    EXPECT_EQ(e.size, engine::Size());
    // A null pointer, not a neutral colour, says that no colour was set, so readers must test it
    // before dereferencing.
    EXPECT_EQ(e.colorMultiplier, nullptr);
    EXPECT_EQ(e.colorOffset, nullptr);

    TvMovieClipScale9BitmapElementInfo s9;
    EXPECT_EQ(s9.anchorPoint, engine::Point(0.5f, 0.5f));
    EXPECT_EQ(s9.insetRect, engine::Rect());
    TvMovieClipTextElementInfo t;
    EXPECT_EQ(t.strokeSize, 0);
    EXPECT_EQ(t.strokeColor.r, 255);
    TvMovieClipNumberTextElementInfo n;
    EXPECT_EQ(n.fontScale, 0);
    TvMovieClipParticleElementInfo p;
    EXPECT_EQ(p.particleType, 1);
}

TEST(InfoModel, KindCodesPickTheirInfoClass) {
    struct Row {
        int kind;
        int type;
        const std::type_info& cls;
    };
    // Codes 1 to 13 keep their number as the type, with 5 to 8 sharing the symbol class of 1.
    // Codes outside that range, such as 14 and -1, fall back to type 0 and the base class.
    const Row rows[] = {
        {1, 1, typeid(TvMovieClipSymbolElementInfo)},   {2, 2, typeid(TvMovieClipBitmapElementInfo)},
        {3, 3, typeid(TvMovieClipShapeElementInfo)},    {4, 4, typeid(TvMovieClipTextElementInfo)},
        {5, 5, typeid(TvMovieClipSymbolElementInfo)},   {6, 6, typeid(TvMovieClipSymbolElementInfo)},
        {7, 7, typeid(TvMovieClipSymbolElementInfo)},   {8, 8, typeid(TvMovieClipSymbolElementInfo)},
        {9, 9, typeid(TvMovieClipNumberTextElementInfo)}, {10, 10, typeid(TvMovieClipInputTextElementInfo)},
        {11, 11, typeid(TvMovieClipParticleElementInfo)}, {12, 12, typeid(TvMovieClipElementInfo)},
        {13, 13, typeid(TvMovieClipScale9BitmapElementInfo)}, {0, 0, typeid(TvMovieClipElementInfo)},
        {14, 0, typeid(TvMovieClipElementInfo)},        {-1, 0, typeid(TvMovieClipElementInfo)},
    };
    for (const Row& r : rows) {
        TvMovieClipElementInfo* e = newElementInfoForKind(r.kind);
        EXPECT_EQ(e->type, r.type) << r.kind;
        // Applied to the dereferenced pointer, typeid gives the dynamic class. The match is exact,
        // so a class derived from the expected one would fail.
        EXPECT_EQ(typeid(*e), r.cls) << r.kind;
        e->release();
    }
}

TEST(InfoModel, ContainersReleaseTheirChildren) {
    // Run under LeakSanitizer: a symbol owns everything below it.
    auto* symbol = new TvMovieClipSymbolInfo();
    auto* layer = new TvMovieClipLayerInfo();
    auto* key = keyFrameAt(0);
    auto* e = newElementInfoForKind(2);
    e->colorMultiplier.reset(new engine::Color3B(1, 2, 3));
    // No release follows these pushes: the one on the symbol has to reach the layer, the key
    // frame, both elements and the colour.
    key->elements.push_back(e);
    key->elements.push_back(newElementInfoForKind(9));
    layer->keyFrames.push_back(key);
    symbol->layers.push_back(layer);
    symbol->release();
}

TEST(InfoModel, DerivedValueRules) {
    EXPECT_FLOAT_EQ(scaledFontSize(8, 9, 0.5f), 8);
    EXPECT_FLOAT_EQ(scaledFontSize(9, 9, 0.5f), 9);
    // Only the part above the threshold is scaled: 9 + (21 - 9) * 0.5 = 15. Sizes up to the
    // threshold stay as they are.
    EXPECT_FLOAT_EQ(scaledFontSize(21, 9, 0.5f), 15);

    EXPECT_EQ(strokeSizeWithOffset(3.7f, 1), 2);
    EXPECT_EQ(strokeSizeWithOffset(1, 2.5f), 0);
    // The offset is subtracted and the result stays within 0 to 2: 5 - (-2.9) = 7.9 gives 2, while
    // 1 - 2.5 = -1.5 gives 0.
    EXPECT_EQ(strokeSizeWithOffset(5, -2.9f), 2);
    EXPECT_EQ(strokeSizeWithOffset(0, -1), 1);

    EXPECT_EQ(engine::colorByte(-50), 0);
    EXPECT_EQ(engine::colorByte(300), 255);
    engine::Color3B m = multiplierFromPercent(100, 50, 0);
    // Half of 255 is 127.5, and the fraction is dropped. Percentages outside 0 to 100 saturate, as
    // the next check shows.
    EXPECT_EQ(m, engine::Color3B(255, 127, 0));
    EXPECT_EQ(multiplierFromPercent(200, -10, 100), engine::Color3B(255, 0, 255));

    // The colour 1,1,1 turns into white for type 9 only; type 10 keeps it, and other colours pass
    // through for type 9.
    EXPECT_EQ(textTintMultiplier(9, {1, 1, 1}), engine::Color3B(255, 255, 255));
    EXPECT_EQ(textTintMultiplier(10, {1, 1, 1}), engine::Color3B(1, 1, 1));
    EXPECT_EQ(textTintMultiplier(9, {10, 20, 30}), engine::Color3B(10, 20, 30));

    EXPECT_EQ(usablePixelRate(0), 1);
    EXPECT_EQ(usablePixelRate(NAN), 1);
    EXPECT_EQ(usablePixelRate(INFINITY), 1);
    EXPECT_EQ(usablePixelRate(2), 2);

    // Converting an out-of-range double or a NaN straight to int is undefined in C++, hence the
    // limits and the 0 for NaN. Values in range are cut towards zero, so -2.7 gives -2.
    EXPECT_EQ(saturatedInt(1e20), INT_MAX);
    EXPECT_EQ(saturatedInt(-1e20), INT_MIN);
    EXPECT_EQ(saturatedInt(NAN), 0);
    EXPECT_EQ(saturatedInt(-2.7), -2);
}

TEST(InfoModel, ResFileNameHoldsItsPath) {
    auto* f = new TvResFileNameStr("asset/anim/a");
    EXPECT_EQ(f->getString(), "asset/anim/a");
    f->release();
}

TEST(InfoModel, ArenaInfosAndHeapInfosReleaseTogether) {
    // Run under AddressSanitizer: arena infos only run their destructors,
    // heap infos are deleted, arena colours are not freed on their own.
    auto* symbol = new TvMovieClipSymbolInfo();
    // The symbol is a heap object that owns the arena, so nothing made from the arena may be used
    // after the symbol is gone.
    symbol->arena.reset(new TvInfoArena());
    for (int l = 0; l < 50; ++l) {
        auto* layer = symbol->arena->make<TvMovieClipLayerInfo>();
        symbol->layers.push_back(layer);
        auto* key = symbol->arena->make<TvMovieClipKeyFrameInfo>();
        layer->keyFrames.push_back(key);
        for (int e = 0; e < 40; ++e) {
            // The remainder runs through codes 0 to 13, so 40 elements build each kind in the
            // arena at least twice.
            TvMovieClipElementInfo* info = newElementInfoForKind(e % 14, symbol->arena.get());
            info->colorMultiplier = symbol->arena->makeColor<TvColorPtr>(engine::Color3B(1, 2, 3));
            // A string of 100 characters needs its own heap buffer in the usual library
            // implementations, so a skipped destructor would show up as a leak.
            if (auto* b = dynamic_cast<TvMovieClipBitmapElementInfo*>(info)) b->sourceName = std::string(100, 'x');
            key->elements.push_back(info);
        }
        // Without an arena argument the element comes from the heap, so one key frame mixes both
        // kinds of ownership.
        TvMovieClipElementInfo* heap = newElementInfoForKind(2);
        heap->colorOffset.reset(new engine::Color3B(4, 5, 6));
        key->elements.push_back(heap);
    }
    EXPECT_EQ(*symbol->layers[49]->keyFrames[0]->elements[3]->colorMultiplier, engine::Color3B(1, 2, 3));
    symbol->release();
}
