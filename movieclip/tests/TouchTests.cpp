// Touches on clip elements through the engine's touch dispatcher and the
// framework's router: the clip hears what its elements are touched by, and
// particle elements never take a touch.

#include <gtest/gtest.h>

#include "PlaybackFixture.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/touch/TvTouchDelegate.h"
#include "events/touch/TvTouchEvent.h"
#include "host/constants/EventTypes.h"

using namespace playbacktest;
using engine::RefPtr;

namespace {

constexpr float kScreenHeight = 320;

class Clicks : public engine::Ref {
public:
    static Clicks* create() {
        auto* c = new Clicks();
        c->autorelease();
        return c;
    }
    void onClick(TvEvent* event) {
        auto* touch = static_cast<TvTouchEvent*>(event);
        targets.push_back(touch->pTargert);
        origins.push_back(touch->getPOriginTarget());
    }
    std::vector<engine::Ref*> targets;
    std::vector<engine::Node*> origins;
};

class ClipTouches : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        scene->addChild(TvTouchDelegate::instance(), 1000);
        // Particle systems as big as the bitmap, so only their touch flag
        // keeps them from being hit.
        TvMovieClipElement::createParticleFunc = [](const std::string&, int) {
            engine::ParticleSystemQuad* p = engine::ParticleSystemQuad::createWithTotalParticles(4);
            p->setContentSize(40, 40);
            p->setAnchorPoint(0.5f, 0.5f);
            return p;
        };
    }
    void TearDown() override {
        engine::TouchDispatcher::getInstance()->cancelAllTouches();
        PlaybackTest::TearDown();
    }
    void tap(float x, float y) {
        auto* touches = engine::TouchDispatcher::getInstance();
        touches->handleTouchesBegin({{1, x, kScreenHeight - y}});
        touches->handleTouchesEnd({{1, x, kScreenHeight - y}});
    }
};

TEST_F(ClipTouches, TapOnABitmapReachesTheClipAndAParticleOverItIsNeverTheOrigin) {
    SymbolBuilder b(2);
    auto* particle = element<TvMovieClipParticleElementInfo>(kElementParticle, "fx", 100, 100);
    particle->particleFile = "sparks";
    b.layer().key(0).with(particle);  // above the bitmap
    b.layer().key(0).with(bitmap("body", 100, 100));
    b.last()->instanceNameId = instanceId("body");
    b.layer().key(0).with(element<TvMovieClipParticleElementInfo>(kElementParticle, "alone", 300, 100));
    b.add(uniqueName("clip"));
    TvMovieClip* clip = TvMovieClip::node(uniqueName("clip"));
    scene->addChild(clip);
    RefPtr<Clicks> clicks(Clicks::create());
    clip->getEventDispatcher()->addEventListener(TOUCH_EVENT_CLICK, clicks.get(),
                                                 tv_event_selector(Clicks::onClick), 0, 0);
    tap(100, 100);
    tap(300, 100);  // only a particle system there: nothing of the clip is hit
    ASSERT_EQ(clicks->origins.size(), 1u);
    EXPECT_EQ(clicks->targets[0], clip);
    EXPECT_EQ(clicks->origins[0], clip->getChildByTagStr("body"));
}

}  // namespace
