#pragma once
// Small symbols built in code for the playback and element tests, a scene
// on a null GL view, and element hooks that make plain sprites.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/sprites/ParticleSystemQuad.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "movieclip/elements/TvElementRegistry.h"
#include "movieclip/elements/TvMovieClipElement.h"
#include "movieclip/info/TvMovieClipInfo.h"
#include "movieclip/playback/TvMovieClip.h"
#include "movieclip/playback/TvSymbolLookup.h"
#include "testsupport/HeadlessScene.h"

namespace playbacktest {

using namespace tavrin;

// Symbol names are process-wide: each test names its symbols after itself.
inline std::string uniqueName(const std::string& base) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name() + "." + base;
}

inline int symbolId(const std::string& name) { return idOfName(symbolNameDictionary(), name); }
inline int instanceId(const std::string& name) { return idOfName(instanceNameDictionary(), name); }

// An element info of `kind` for the library name `libName`.
template <class Info = TvMovieClipSymbolElementInfo>
Info* element(int kind, const std::string& libName, float x = 0, float y = 0) {
    Info* e;
    if constexpr (std::is_same_v<Info, TvMovieClipSymbolElementInfo>) e = new Info(kind);
    else e = new Info();
    e->symbolNameId = symbolId(libName);
    e->position = engine::Point(x, y);
    return e;
}

inline TvMovieClipBitmapElementInfo* bitmap(const std::string& frame, float x = 0, float y = 0) {
    auto* e = element<TvMovieClipBitmapElementInfo>(kElementBitmap, frame, x, y);
    e->sourceName = frame;
    return e;
}

// Builds a symbol layer by layer (top layer first, like the files).
class SymbolBuilder {
public:
    SymbolBuilder(int frames, int rate = 30) : m_symbol(new TvMovieClipSymbolInfo()) {
        m_symbol->frameCount = frames;
        m_symbol->frameRate = rate;
    }
    ~SymbolBuilder() {
        if (m_symbol) m_symbol->release();
    }
    SymbolBuilder& layer(int frames = -1) {
        auto* l = new TvMovieClipLayerInfo();
        l->frameCount = frames < 0 ? m_symbol->frameCount : frames;
        m_symbol->layers.push_back(l);
        return *this;
    }
    // A key frame of the last layer; `tweenTo` is the motion end frame index.
    SymbolBuilder& key(int start, int tweenTo = -1) {
        auto* k = new TvMovieClipKeyFrameInfo();
        k->startFrame = start;
        k->motionEndFrameIndex = tweenTo;
        m_symbol->layers.back()->keyFrames.push_back(k);
        return *this;
    }
    // An element of the last key frame.
    SymbolBuilder& with(TvMovieClipElementInfo* e) {
        m_symbol->layers.back()->keyFrames.back()->elements.push_back(e);
        return *this;
    }
    TvMovieClipElementInfo* last() const { return m_symbol->layers.back()->keyFrames.back()->elements.back(); }
    // Stores the symbol under `name` (the library owns it from then on).
    int add(const std::string& name) {
        TvMovieClipSymbolInfo* s = m_symbol;
        m_symbol = nullptr;
        return addSymbolForName(name, s);
    }

private:
    TvMovieClipSymbolInfo* m_symbol;
};

// Bitmaps become untextured sprites named after their frame, 20 x 10.
inline void installPlainHooks() {
    TvMovieClipElement::createBitmapFunc = [](const std::string& frame) {
        engine::Sprite* s = engine::Sprite::create();
        s->setName(frame);
        s->setContentSize(20, 10);
        return s;
    };
    TvMovieClipElement::createScale9Func = [](const std::string& frame) -> engine::Scale9Sprite* { return nullptr; };
    TvMovieClipElement::createParticleFunc = [](const std::string& file, int) -> engine::ParticleSystemQuad* {
        if (file == "missing") return nullptr;
        return engine::ParticleSystemQuad::createWithTotalParticles(10);
    };
}

// A running scene on a null view, the driver scheduled.
class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = corvel_test::runHeadlessScene();
        installPlainHooks();
        TvMovieClip::initMovieClipUpdateFrame();
    }
    void TearDown() override {
        corvel_test::endHeadlessScene();
        TvElementRegistry::clear();
    }
    // One driver update of `dt` seconds (not a whole director frame).
    void advance(float dt) { TvMovieClip::upateAllFrame(dt); }

    engine::Scene* scene = nullptr;
};

}  // namespace playbacktest
