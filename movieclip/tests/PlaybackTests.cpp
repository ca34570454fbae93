// Simple sprites and movie clips on symbols built in code: frames, the
// element cache, z order, the driver and frame callbacks.

#include <gtest/gtest.h>

#include <vector>

#include "PlaybackFixture.h"
#include "engine/base/RefPtr.h"
#include "host/bridge/FuncCallDelegates.h"
#include "movieclip/elements/TvMovieClipSymbolElement.h"
#include "testsupport/LogCapture.h"

using namespace playbacktest;
using engine::RefPtr;

namespace {

// Records the frames its callbacks see and runs an optional action.
class Listener : public engine::Ref {
public:
    // The listener comes back autoreleased, so the tests hold it in a RefPtr to keep it past the
    // next pool clear.
    static Listener* create() {
        auto* l = new Listener();
        l->autorelease();
        return l;
    }
    // The cast relies on the clip passing itself as the argument. The index is stored before the
    // action runs, so the list shows the frame that triggered the call even when the action jumps
    // elsewhere.
    void onFrame(engine::Ref* clip) {
        auto* c = static_cast<TvMovieClip*>(clip);
        frames.push_back(c->getCurrentFrameIndex());
        if (action) action(c);
    }
    std::vector<int> frames;
    // Left empty by tests that only count calls; onFrame checks it before calling.
    std::function<void(TvMovieClip*)> action;
};
const SEL_TvCallFuncO kOnFrame = tv_callfuncO_selector(&Listener::onFrame);

// n frames, one layer whose single key frame shows a bitmap.
int plainSymbol(const std::string& name, int frames, int rate = 30) {
    // The single key frame at 0 covers the whole timeline, so the bitmap stays on stage and only
    // the frame index changes. Symbols built in one test share the bitmap name, and the returned
    // id is the one the library stored the symbol under.
    SymbolBuilder b(frames, rate);
    b.layer().key(0).with(bitmap(uniqueName("bmp")));
    return b.add(uniqueName(name));
}

// The child nodes of `s`, by name, in drawing order.
std::vector<std::string> childNames(engine::Node* s) {
    // Sorting comes first because the child vector may still be in insertion order; afterwards its
    // order is the drawing order, back to front.
    s->sortAllChildren();
    std::vector<std::string> names;
    for (engine::Node* c : s->getChildren()) names.push_back(c->getName());
    return names;
}

class Playback : public PlaybackTest {};

// Having an id for a name is not enough to build a node: a symbol must be stored under it,
// otherwise node() gives null. A one-frame symbol has nothing to play, so it starts stopped, while
// two frames are enough to start playing.
TEST_F(Playback, UnknownSymbolFailsAndOneFrameSymbolsStayStopped) {
    corvel_test::LogCapture log;
    EXPECT_EQ(TvMovieClip::node(uniqueName("nothing")), nullptr);
    EXPECT_EQ(TvSimpleSprite::node(symbolId(uniqueName("named but never defined"))), nullptr);
    plainSymbol("one", 1);
    plainSymbol("two", 2);
    TvMovieClip* one = TvMovieClip::node(uniqueName("one"));
    TvMovieClip* two = TvMovieClip::node(uniqueName("two"));
    ASSERT_TRUE(one && two) << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_FALSE(one->isPlaying());
    EXPECT_TRUE(two->isPlaying());
    EXPECT_EQ(one->getCurrentFrameIndex(), 0);
    EXPECT_EQ(one->getChildrenCount(), 1u);
    EXPECT_EQ(two->getSymbolLibNameStr(), uniqueName("two"));
}

// Time turns into frames by rate: 0.1 s at 30 is 3 frames, then 0.1 s at 60 is 6 more, giving 9,
// the last index of ten. One further frame wraps to 0.
TEST_F(Playback, ThirtyFramesASecondAdvanceThreeFramesInATenthOfASecond) {
    plainSymbol("clip", 10);
    TvMovieClip* clip = TvMovieClip::node(uniqueName("clip"));
    scene->addChild(clip);
    advance(0.1f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 3);
    // Own rate wins over the symbol's; playback loops.
    clip->setSelfInstanceFrameRate(60);
    advance(0.1f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 9);
    advance(1.0f / 60);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 0);
    // A huge step called directly wraps around without overflowing.
    clip->updateFrame(1e9f);
    // Only the range is checked. At rate 60 the step is about 6e10 frames, more than a 32-bit int
    // holds, so the wrap has to happen before any narrowing to int.
    EXPECT_GE(clip->getCurrentFrameIndex(), 0);
    EXPECT_LT(clip->getCurrentFrameIndex(), 10);
}

// Playing alone does not move a clip; it also has to be on the running stage. Half a second would
// be 15 frames, yet the index stays at 0.
TEST_F(Playback, OffStageAndPoolHeldClipsDoNotAdvance) {
    plainSymbol("clip", 10);
    // The RefPtr keeps this clip alive without a parent, so it exists during the update but is
    // never on stage.
    RefPtr<TvMovieClip> offStage(TvMovieClip::node(uniqueName("clip")));
    TvMovieClip::node(uniqueName("clip"));  // only the pool holds it
    advance(0.5f);
    EXPECT_EQ(offStage->getCurrentFrameIndex(), 0);
}

// A jump made inside a callback takes effect in the middle of an update, and the rest of that
// update continues from the new frame instead of the old one.
TEST_F(Playback, CallbackRunsAtItsFrameAndPlaybackGoesOnFromWhereItLeft) {
    plainSymbol("clip", 10);
    TvMovieClip* clip = TvMovieClip::node(uniqueName("clip"));
    scene->addChild(clip);
    RefPtr<Listener> l(Listener::create());
    l->action = [](TvMovieClip* c) { c->gotoAndPlay(6); };
    clip->setPlayCallbackAtFrame(2, l.get(), kOnFrame);
    // Frames 1 and 2; the callback jumps to 6, and a clip that was playing
    // waits one frame there.
    advance(0.1f);
    EXPECT_EQ(l->frames, std::vector<int>({2}));
    EXPECT_EQ(clip->getCurrentFrameIndex(), 6);
    // The waiting frame is spent once: the next frame's worth of time moves 6 to 7, and the
    // callback at 2 is not called again.
    advance(1.0f / 30);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 7);
}

// The end callback fires on the last index, 3 of a four-frame clip. Because it stops the clip, the
// three frames' worth of time left in the update is dropped and frame 0 stays.
TEST_F(Playback, EndCallbackStoppingAtFrameZeroShowsNothingFurther) {
    plainSymbol("clip", 4);
    TvMovieClip* clip = TvMovieClip::node(uniqueName("clip"));
    scene->addChild(clip);
    RefPtr<Listener> l(Listener::create());
    l->action = [](TvMovieClip* c) { c->gotoAndStop(0); };
    clip->setPlayEndCallback(l.get(), kOnFrame);
    advance(0.2f);  // six frames' worth: 1, 2, 3 (stop at 0)
    EXPECT_EQ(l->frames, std::vector<int>({3}));
    EXPECT_EQ(clip->getCurrentFrameIndex(), 0);
    EXPECT_FALSE(clip->isPlaying());
}

// Valid callback frames are 0 to 3 here, so 4 and -1 register nothing. A null target for frame 2
// takes away the callback set just before and leaves the one at frame 1 alone.
TEST_F(Playback, CallbacksOutsideTheTimelineAreIgnoredAndNullOnlyRemoves) {
    plainSymbol("clip", 4);
    TvMovieClip* clip = TvMovieClip::node(uniqueName("clip"));
    scene->addChild(clip);
    RefPtr<Listener> l(Listener::create());
    clip->setPlayCallbackAtFrame(4, l.get(), kOnFrame);
    clip->setPlayCallbackAtFrame(-1, l.get(), kOnFrame);
    clip->setPlayCallbackAtFrame(1, l.get(), kOnFrame);
    clip->setPlayCallbackAtFrame(2, l.get(), kOnFrame);
    clip->setPlayCallbackAtFrame(2, nullptr, nullptr);
    advance(0.35f);  // 10.5 frames: 1 2 3 0 1 2 3 0 1 2
    // Frame 1 is passed at steps 1, 5 and 9 of ten, hence three calls. The extra half frame in the
    // step keeps rounding from losing the tenth.
    EXPECT_EQ(l->frames, std::vector<int>({1, 1, 1}));
}

// Two callbacks that jump to each other's frames would call one another forever if each jump
// always fired the target's callback. Here a jumps from 2 to 5, b runs once and jumps back to 2,
// and a is not called a second time within that update.
TEST_F(Playback, CallbacksJumpingToEachOthersFramesDoNotRecurse) {
    plainSymbol("clip", 10);
    TvMovieClip* clip = TvMovieClip::node(uniqueName("clip"));
    scene->addChild(clip);
    RefPtr<Listener> a(Listener::create()), b(Listener::create());
    a->action = [](TvMovieClip* c) { c->gotoAndPlay(5); };
    b->action = [](TvMovieClip* c) { c->gotoAndPlay(2); };
    clip->setPlayCallbackAtFrame(2, a.get(), kOnFrame);
    clip->setPlayCallbackAtFrame(5, b.get(), kOnFrame);
    advance(1.0f / 15);  // frames 1, 2
    EXPECT_EQ(a->frames, std::vector<int>({2}));
    EXPECT_EQ(b->frames, std::vector<int>({5}));
    EXPECT_EQ(clip->getCurrentFrameIndex(), 2);
}

// The update has to hold its own reference to the clip it is stepping, since the callback may drop
// the others. After the callback the clip is off stage, so the remaining five frames' worth of
// time calls nothing.
TEST_F(Playback, CallbackThatRemovesAndReleasesItsClip) {
    plainSymbol("clip", 10);
    // Built with new and init() rather than node(), so the test owns one plain reference and the
    // release in the callback is exact, with no pool reference keeping the clip alive.
    auto* clip = new TvMovieClip(uniqueName("clip"));
    ASSERT_TRUE(clip->init());
    scene->addChild(clip);
    RefPtr<Listener> l(Listener::create());
    l->action = [clip](TvMovieClip*) {
        clip->removeFromParent();
        clip->release();  // the last reference apart from the one the update holds
    };
    clip->setPlayCallbackAtFrame(1, l.get(), kOnFrame);
    // Taken while the clip still exists; a lower count afterwards shows that the clip was really
    // destroyed and not merely detached.
    const long before = engine::Node::liveNodeCount();
    advance(0.2f);
    EXPECT_EQ(l->frames, std::vector<int>({1}));
    EXPECT_LT(engine::Node::liveNodeCount(), before);
    EXPECT_EQ(TvMovieClip::playingClipCount(), 0u);
}

// The list of playing clips changes while the driver walks it: one clip stops, one is destroyed
// and one joins. The walk must neither touch the destroyed clip nor step the stopped one.
TEST_F(Playback, CallbackStartingStoppingAndDestroyingOtherClipsDuringTheWalk) {
    plainSymbol("clip", 10);
    auto make = [this] {
        TvMovieClip* c = TvMovieClip::node(uniqueName("clip"));
        scene->addChild(c);
        return c;
    };
    TvMovieClip* a = make();
    TvMovieClip* stopped = make();
    // Owned by the test through new, so the release in the callback can destroy it while its place
    // in the walk has not been reached.
    auto* doomed = new TvMovieClip(uniqueName("clip"));
    ASSERT_TRUE(doomed->init());
    scene->addChild(doomed);
    TvMovieClip* back = make();
    back->stop();
    TvMovieClip::playingClipCount();  // sweeps `back` out of the list
    RefPtr<Listener> l(Listener::create());
    // Playing, stopping and playing again within one callback checks that `back` ends up listed
    // once, whatever happened to its earlier entry.
    l->action = [&](TvMovieClip*) {
        stopped->stop();
        doomed->removeFromParent();
        doomed->release();
        back->play();
        back->stop();
        back->play();
    };
    a->setPlayCallbackAtFrame(1, l.get(), kOnFrame);
    advance(1.0f / 30);
    EXPECT_EQ(l->frames, std::vector<int>({1}));
    // The callback runs on the first clip's step, before this clip's turn in the same walk, so it
    // never leaves frame 0.
    EXPECT_EQ(stopped->getCurrentFrameIndex(), 0);
    EXPECT_EQ(TvMovieClip::playingClipCount(), 2u);  // a and back
    advance(2.0f / 30);
    // Two frames of time give exactly 2: the clip did not step in the walk that it joined, and a
    // double entry would have moved it to 4. The first clip goes from 1 to 3.
    EXPECT_EQ(back->getCurrentFrameIndex(), 2);
    EXPECT_EQ(a->getCurrentFrameIndex(), 3);
}

// With no frames there is no valid index, so the clip reports -1. Neither play() nor a jump to
// frame 3 may change that or divide by the zero frame count.
TEST_F(Playback, PlayOnAZeroFrameSymbolNeverAdvances) {
    // add() hands the symbol to the library and clears the builder's pointer, so the temporary
    // builder's destructor releases nothing.
    SymbolBuilder(0).add(uniqueName("empty"));
    TvMovieClip* clip = TvMovieClip::node(uniqueName("empty"));
    ASSERT_NE(clip, nullptr);
    scene->addChild(clip);
    clip->play();
    advance(0.5f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), -1);
    clip->gotoAndPlay(3);
    advance(0.5f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), -1);
}

// Ten thousand clips are made, one kept from each round of a hundred. The playing count must
// follow the hundred that survive, which shows that destroyed clips leave the driver's list.
TEST_F(Playback, DriverWalksOnlyLiveClips) {
    plainSymbol("clip", 10);
    std::vector<RefPtr<TvMovieClip>> alive;
    for (int frame = 0; frame < 100; ++frame) {
        for (int i = 0; i < 100; ++i) {
            TvMovieClip* c = TvMovieClip::node(uniqueName("clip"));
            scene->addChild(c);
            if (i == 0) alive.push_back(c);
        }
        advance(1.0f / 60);
        scene->removeAllChildren();
        // The kept clips go off stage and return in each round, so the list also has to take them
        // back without counting them twice.
        for (auto& c : alive) scene->addChild(c.get());
        // The scene has let go of the other 99 clips of the round, and clearing the pool drops the
        // last reference to them.
        engine::AutoreleasePool::current().clear();
    }
    EXPECT_EQ(TvMovieClip::playingClipCount(), alive.size());
    alive[0]->stop();
    EXPECT_EQ(TvMovieClip::playingClipCount(), alive.size() - 1);
}

// SetUp has already scheduled the driver, so this is a second initialisation. Stepping the
// director goes through the scheduler: a driver scheduled twice would bring the clip to 6 and a
// lost one would leave it at 0.
TEST_F(Playback, ReinitialisingTheDriverKeepsClipsPlaying) {
    plainSymbol("clip", 10);
    TvMovieClip* clip = TvMovieClip::node(uniqueName("clip"));
    scene->addChild(clip);
    TvMovieClip::initMovieClipUpdateFrame();
    engine::Director::getInstance()->stepFrame(0.1f);
    EXPECT_EQ(clip->getCurrentFrameIndex(), 3);
}

// The driver replaces its own schedule while it is being called. Two steps of three frames must
// still reach 6, with frame 2 passed just once.
TEST_F(Playback, DriverReinitialisedFromACallbackInsideItsOwnUpdate) {
    plainSymbol("clip", 10);
    TvMovieClip* clip = TvMovieClip::node(uniqueName("clip"));
    scene->addChild(clip);
    RefPtr<Listener> l(Listener::create());
    l->action = [](TvMovieClip*) { TvMovieClip::initMovieClipUpdateFrame(); };
    clip->setPlayCallbackAtFrame(2, l.get(), kOnFrame);
    engine::Director::getInstance()->stepFrame(0.1f);
    engine::Director::getInstance()->stepFrame(0.1f);
    EXPECT_EQ(l->frames, std::vector<int>({2}));
    EXPECT_EQ(clip->getCurrentFrameIndex(), 6);
}

TEST_F(Playback, ElementOffStageIsKeptAndResetWhenItComesBack) {
    const std::string inner = uniqueName("inner");
    plainSymbol("inner", 20);
    SymbolBuilder b(12);
    // The empty key frame at 5 clears the stage from 5 to 8, and the one at 9 asks for the same
    // symbol again.
    b.layer().key(0).with(element(kElementMovieClip, inner)).key(5).key(9).with(element(kElementMovieClip, inner));
    b.add(uniqueName("outer"));
    TvMovieClip* outer = TvMovieClip::node(uniqueName("outer"));
    scene->addChild(outer);
    ASSERT_EQ(outer->getChildrenCount(), 1u);
    // Held so that the pointer comparison after the element's return cannot match a new node at a
    // reused address.
    RefPtr<engine::Node> nested(outer->getChildren()[0]);
    auto* nestedClip = static_cast<TvMovieClip*>(nested.get());
    advance(4.0f / 30);
    EXPECT_EQ(nestedClip->getCurrentFrameIndex(), 4);
    advance(1.0f / 30);  // frame 5: gone
    EXPECT_EQ(outer->getChildrenCount(), 0u);
    advance(4.0f / 30);  // frame 9: back, restarted
    ASSERT_EQ(outer->getChildrenCount(), 1u);
    EXPECT_EQ(outer->getChildren()[0], nested.get());
    // The nested clip had reached at least frame 4 before it left. It starts over at 0 instead of
    // resuming, and the cache still holds the one element.
    EXPECT_EQ(nestedClip->getCurrentFrameIndex(), 0);
    EXPECT_EQ(outer->cachedElementCount(), 1u);
}

// Elements of the same symbol are handed out in order of use within a frame. Frame 1 needs two, so
// the first is reused at x 2 and a second is made; frame 2 needs one and again takes the first,
// now at x 4.
TEST_F(Playback, SameSymbolTwiceInAFrameMakesTwoElementsReusedInOrder) {
    const std::string bmp = uniqueName("bmp");
    SymbolBuilder b(3);
    b.layer()
        .key(0)
        .with(bitmap(bmp, 1, 0))
        .key(1)
        .with(bitmap(bmp, 2, 0))
        .with(bitmap(bmp, 3, 0))
        .key(2)
        .with(bitmap(bmp, 4, 0));
    b.add(uniqueName("s"));
    TvSimpleSprite* s = TvSimpleSprite::node(uniqueName("s"));
    engine::Node* first = s->getChildren()[0];
    s->updateToFrame(1);
    ASSERT_EQ(s->getChildrenCount(), 2u);
    EXPECT_EQ(s->cachedElementCount(), 2u);
    EXPECT_EQ(first->getPositionX(), 2);
    s->updateToFrame(2);
    ASSERT_EQ(s->getChildrenCount(), 1u);
    EXPECT_EQ(s->getChildren()[0], first);
    EXPECT_EQ(first->getPositionX(), 4);
}

// The expected lists are in drawing order, back to front, for frames 0 and 1.
struct ZCase {
    bool useDepth;
    std::vector<std::string> frame0, frame1;
};

class ZOrder : public PlaybackTest, public ::testing::WithParamInterface<ZCase> {};

// Layer "top" is created at frame 1; layer "bottom" is reused from frame 0
// (tweened on frame 1). Both go to their layer's place either way.
TEST_P(ZOrder, CreatedAndReusedElementsKeepLayerOrder) {
    // The switch is static and outlives the test, which is why it is set back to true at the end.
    TvSimpleSprite::setIsUseDepth(GetParam().useDepth);
    SymbolBuilder b(4);
    b.layer().key(1).with(bitmap("top"));
    // A depth of -3 is small against the hundred between layers, so it cannot push this element
    // behind the layer below.
    b.last()->depth = -3;
    b.layer().key(0, 3).with(bitmap("bottom", 0, 0)).key(3).with(bitmap("bottom", 30, 0));
    b.add(uniqueName("s"));
    TvSimpleSprite* s = TvSimpleSprite::node(uniqueName("s"));
    EXPECT_EQ(childNames(s), GetParam().frame0);
    s->updateToFrame(1);
    EXPECT_EQ(childNames(s), GetParam().frame1);
    for (engine::Node* c : s->getChildren()) {
        if (c->getName() == "bottom") {
            // The tween runs from x 0 at frame 0 to x 30 at frame 3, so a third of the way is 10.
            EXPECT_EQ(c->getPositionX(), 10);
        }
    }
    TvSimpleSprite::setIsUseDepth(true);
}

INSTANTIATE_TEST_SUITE_P(Depth, ZOrder,
                         ::testing::Values(ZCase{true, {"bottom"}, {"bottom", "top"}},
                                           ZCase{false, {"bottom"}, {"bottom", "top"}}),
    [](const ::testing::TestParamInfo<ZCase>& info) { return info.param.useDepth ? "DepthOn" : "DepthOff"; });

TEST_F(Playback, DepthPlacesNewAndReusedElementsAtLayerTimesHundredPlusDepth) {
    SymbolBuilder b(2);
    // Elements a and b share a layer, with depths 0 and -2. That gives z -100 and -102, so b is
    // drawn first although it was added second.
    b.layer().key(0).with(bitmap("a")).with(bitmap("b"));
    b.last()->depth = -2;
    b.add(uniqueName("s"));
    TvSimpleSprite* s = TvSimpleSprite::node(uniqueName("s"));
    s->sortAllChildren();
    // One layer: z = -1; its elements at -100 + depth.
    ASSERT_EQ(s->getChildrenCount(), 2u);
    EXPECT_EQ(childNames(s), std::vector<std::string>({"b", "a"}));
    EXPECT_EQ(s->getChildren()[0]->getZOrder(), -102);
    // The same key frame still applies, so both nodes are reused, and they must get the same z as
    // when they were created.
    s->updateToFrame(1);
    EXPECT_EQ(childNames(s), std::vector<std::string>({"b", "a"}));
    EXPECT_EQ(s->getChildren()[1]->getZOrder(), -100);
}

// Building a symbol that contains itself would never end, so the inner node is refused and logged.
// This holds for direct nesting and for a cycle through a second symbol.
TEST_F(Playback, SymbolNestedInItselfGetsNoInnerNode) {
    corvel_test::LogCapture log;
    const std::string self = uniqueName("self"), a = uniqueName("a"), b = uniqueName("b");
    SymbolBuilder s(2);
    s.layer().key(0).with(element(kElementMovieClip, self)).with(bitmap("x"));
    s.add(self);
    SymbolBuilder sa(1), sb(1);
    sa.layer().key(0).with(element(kElementSimpleSprite, b));
    sb.layer().key(0).with(element(kElementMovieClip, a));
    // Symbol a refers to b before b is stored: elements hold only name ids, and the symbol is
    // looked up when a node is built.
    sa.add(a);
    sb.add(b);
    TvMovieClip* clip = TvMovieClip::node(self);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getChildrenCount(), 1u);  // the bitmap only
    EXPECT_TRUE(log.contains("nested in itself"));
    TvMovieClip* ca = TvMovieClip::node(a);
    ASSERT_NE(ca, nullptr);
    ASSERT_EQ(ca->getChildrenCount(), 1u);
    EXPECT_EQ(ca->getChildren()[0]->getChildrenCount(), 0u);  // b shows no a
}

// With no button maker registered, a button element falls back to a movie clip that stays stopped
// although its symbol has five frames. A text element without a maker yields no node, only a log
// line.
TEST_F(Playback, ButtonKindWithoutMakerIsAStoppedClipAndTextKindsAreSkipped) {
    corvel_test::LogCapture log;
    plainSymbol("inner", 5);
    SymbolBuilder b(1);
    auto* text = new TvMovieClipTextElementInfo();
    text->symbolNameId = symbolId("label");
    b.layer().key(0).with(element(kElementButton, uniqueName("inner"))).with(text);
    b.add(uniqueName("s"));
    TvSimpleSprite* s = TvSimpleSprite::node(uniqueName("s"));
    ASSERT_EQ(s->getChildrenCount(), 1u);
    auto* button = dynamic_cast<TvMovieClip*>(s->getChildren()[0]);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isPlaying());
    EXPECT_TRUE(log.contains("text element kind 4"));
}

TEST_F(Playback, RegisteredMakersBuildTextAndButtonNodes) {
    plainSymbol("inner", 5);
    int madeButtons = 0;
    // The makers capture locals by reference; TearDown clears the registry so that they do not
    // carry over into the next test.
    TvElementRegistry::setButtonMaker([&madeButtons](int id) {
        ++madeButtons;
        return TvMovieClip::node(id);
    });
    float seenHd = 0;
    TvElementRegistry::setTextNodeMaker(kElementText, [&seenHd](const TvMovieClipTextElementInfo& info, float hd) {
        seenHd = hd;
        engine::Node* n = engine::Node::create();
        n->setName(info.fontName);
        return n;
    });
    // A maker may return null, in which case the element is left out and the rest of the key frame
    // is still built.
    TvElementRegistry::setTextNodeMaker(kElementInputText,
                                        [](const TvMovieClipTextElementInfo&, float) { return nullptr; });
    SymbolBuilder b(1);
    auto* text = element<TvMovieClipTextElementInfo>(kElementText, "label");
    text->fontName = "serif";
    text->instanceNameId = instanceId("title");
    b.layer()
        .key(0)
        .with(element(kElementButton, uniqueName("inner")))
        .with(text)
        .with(element<TvMovieClipInputTextElementInfo>(kElementInputText, "input"));
    b.add(uniqueName("s"));
    TvSimpleSprite* s = TvSimpleSprite::node(uniqueName("s"));
    EXPECT_EQ(madeButtons, 1);
    EXPECT_EQ(seenHd, 1.0f);
    ASSERT_EQ(s->getChildrenCount(), 2u);  // the failed input text is not added
    ASSERT_NE(s->getChildByTagStr("title"), nullptr);
    EXPECT_EQ(s->getChildByTagStr("title")->getName(), "serif");
}

// A path is split at dots and each part is looked up among the children of the node found before
// it, by instance name.
TEST_F(Playback, LongTagPathsDescendThroughNestedSymbols) {
    const std::string inner = uniqueName("inner");
    SymbolBuilder in(1);
    in.layer().key(0).with(bitmap("leaf"));
    in.last()->instanceNameId = instanceId("leaf");
    in.add(inner);
    SymbolBuilder out(1);
    out.layer().key(0).with(element(kElementMovieClip, inner));
    out.last()->instanceNameId = instanceId("box");
    out.add(uniqueName("outer"));
    TvSimpleSprite* s = TvSimpleSprite::node(uniqueName("outer"));
    engine::Node* box = s->getChildByLongTagStr("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(s->getChildMovieClipByLongTagStr("box"), box);
    // The typed lookups check the node's class: box is a movie clip, so asking for a sprite gives
    // null.
    EXPECT_EQ(s->getChildSpriteByLongTagStr("box"), nullptr);
    engine::Sprite* leaf = s->getChildSpriteByLongTagStr("box.leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->getName(), "leaf");
    EXPECT_EQ(static_cast<TvMovieClip*>(box)->getSimpleSpriteParent(), s);
    // An empty path, a trailing dot, an unknown part, a part below a bitmap, and an inner name
    // asked for at the outer level all give null.
    for (const char* missing : {"", "box.", "nobody", "box.leaf.deeper", "leaf", "box.nobody-at-all"})
        EXPECT_EQ(s->getChildByLongTagStr(missing), nullptr) << missing;
    EXPECT_EQ(s->getChildButtonByLongTagStr("box"), nullptr);  // no check registered

    engine::Node* extra = engine::Node::create();
    s->addChildByTagStr(extra, 3, "extra");
    EXPECT_EQ(s->getChildByTagStr("extra"), extra);
    s->removeChildByTagStr("extra", true);
    EXPECT_EQ(s->getChildByTagStr("extra"), nullptr);
    s->setTagStr("me");
    // A tag string is stored as its id in the instance name dictionary, which is how lookups by
    // string find nodes added by hand.
    EXPECT_EQ(s->getTag(), instanceId("me"));
}

// Stopping the outer clip does not stop the nested one, which runs 6 frames in 0.2 s. The reset to
// frame 1 stays within the same key frame and so reuses the nested node, yet still has to put it
// back to 0.
TEST_F(Playback, ResetToFrameRestartsReusedNestedClips) {
    const std::string inner = uniqueName("inner");
    plainSymbol("inner", 20);
    SymbolBuilder b(3);
    b.layer().key(0).with(element(kElementMovieClip, inner));
    b.add(uniqueName("outer"));
    TvMovieClip* outer = TvMovieClip::node(uniqueName("outer"));
    scene->addChild(outer);
    outer->stop();
    auto* nested = static_cast<TvMovieClip*>(outer->getChildren()[0]);
    advance(0.2f);
    EXPECT_EQ(nested->getCurrentFrameIndex(), 6);
    outer->resetToFrame(1);
    EXPECT_EQ(nested->getCurrentFrameIndex(), 0);
    outer->resetToFrame(3);  // out of range: ignored
    EXPECT_EQ(nested->getCurrentFrameIndex(), 0);
}

}  // namespace
