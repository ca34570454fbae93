// Transition containers and helpers on a controlled frame clock (60
// frames a second): slides per frame, waiting fades, swaps interrupted by
// a third child or a removal, shared helpers and the loader hold.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "controls/transition/TransitionLoaderPause.h"
#include "controls/transition/TvTransitionFadeHelper.h"
#include "controls/transition/TvTransitionNode.h"
#include "controls/transition/TvTransitionSlideHelper.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/sprites/Sprite.h"
#include "events/node/TvBaseNode.h"
#include "movieclip/loader/TvAsyncSpriteLoader.h"
#include "testsupport/HeadlessScene.h"

using namespace tavrin;
using engine::Node;
using engine::Point;
using engine::Rect;
using engine::RefPtr;

namespace {

const Rect kStage(0, 0, 480, 320);

// Gives each test a running headless scene with one 480 by 320 container in it. Time moves only
// through frames(), so states can be checked between exact frames.
class Transitions : public ::testing::Test {
protected:
    void SetUp() override {
        scene = corvel_test::runHeadlessScene();
        stage = TvTransitionNode::create(kStage);
        scene->addChild(stage);
    }
    void TearDown() override { corvel_test::endHeadlessScene(); }
    // Thirty frames make 0.5 s, the default slide time, so 40 frames are enough to finish a plain
    // slide swap.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->stepFrame(1.0f / 60);
    }
    // Pages are TvBaseNode objects so that a test can give one its own transition helper. The
    // result is autoreleased; tests hold it in a RefPtr to inspect it after the container has
    // dropped it.
    static Node* page() {
        Node* n = TvBaseNode::create();
        n->setContentSize(engine::Size(480, 320));
        return n;
    }

    engine::Scene* scene = nullptr;
    TvTransitionNode* stage = nullptr;
};

TEST_F(Transitions, FirstChildShowsAtOnceThenSlidesSwapThem) {
    RefPtr<Node> a(page()), b(page());
    stage->addChild(a.get(), false);
    EXPECT_EQ(a->getParent(), stage);
    EXPECT_EQ(stage->getCurrentChild(), a.get());
    EXPECT_EQ(stage->getTransInState(), TvTransitionNode::kTransDone);
    EXPECT_EQ(a->getPositionX(), 0);
    EXPECT_EQ(TransitionLoaderPause::activeHolds(), 0);

    stage->addChild(b.get(), false);
    EXPECT_EQ(b->getParent(), stage);  // in and out run together
    EXPECT_EQ(b->getPositionX(), 480);
    // A running swap takes one loader hold. Showing the first child took none, because nothing was
    // animated.
    EXPECT_EQ(TransitionLoaderPause::activeHolds(), 1);
    std::vector<float> xs, outXs;
    // The limit of 40 frames keeps a swap that never ends from hanging the test; the ASSERT after
    // the loop reports it instead.
    for (int f = 0; f < 40 && stage->getIncomingChild(); ++f) {
        frames(1);
        xs.push_back(b->getPositionX());
        outXs.push_back(a->getPositionX());
    }
    ASSERT_FALSE(stage->getIncomingChild());
    // 0.5 s is 30 frames. The range leaves room for the first step of an action, which starts its
    // clock without advancing it, and for rounding of the frame time.
    EXPECT_GE(xs.size(), 29u);
    EXPECT_LE(xs.size(), 32u);
    // Both pages must move left without ever turning back, so neighbouring samples are compared
    // for each of them.
    for (size_t i = 1; i < xs.size(); ++i) {
        EXPECT_LE(xs[i], xs[i - 1]) << i;
        EXPECT_LE(outXs[i], outXs[i - 1]) << i;
    }
    // An in-out ease is near its middle at half time, so x should be around 240; a page that had
    // jumped or not yet moved would fall outside these bounds.
    EXPECT_GT(xs[xs.size() / 2], 100);  // eased: still on its way half-way
    EXPECT_LT(xs[xs.size() / 2], 380);
    EXPECT_EQ(b->getPositionX(), 0);  // exactly
    // The container does not reset the old page: it stays where the slide left it, one width to
    // the left.
    EXPECT_EQ(a->getPositionX(), -480);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(stage->getCurrentChild(), b.get());
    EXPECT_EQ(TransitionLoaderPause::activeHolds(), 0);

    // Reversed: in from the left, out to the right.
    RefPtr<Node> c(page());
    stage->addChild(c.get(), true);
    EXPECT_EQ(c->getPositionX(), -480);
    frames(40);
    EXPECT_EQ(c->getPositionX(), 0);
    EXPECT_EQ(b->getPositionX(), 480);
    EXPECT_EQ(b->getParent(), nullptr);
    // Adding the current child again does nothing.
    stage->addChild(c.get(), false);
    EXPECT_EQ(stage->getTransOutState(), TvTransitionNode::kTransDone);
    EXPECT_EQ(stage->getChildrenCount(), 1u);
}

TEST_F(Transitions, AFadingOutChildMakesTheNextWaitAndTheLastElementLeavesLast) {
    RefPtr<Node> a(page()), b(page());
    Node* first = Node::create();
    Node* last = Node::create();
    a->addChild(first);
    a->addChild(last);
    stage->addChild(a.get(), false);
    TvTransitionFadeHelper* fade = TvTransitionFadeHelper::create();
    fade->addElement(first);
    fade->addElement(last);
    fade->setLastElement(last);
    fade->setZoomEffect(false);
    // The helper is set on the page itself, so it governs how this page leaves, while the page
    // coming in still slides.
    static_cast<TvBaseNode*>(a.get())->setTransitionHelper(fade);

    stage->addChild(b.get(), false);
    // A waiting swap keeps the new page out of the tree: b has no parent until the fade-out has
    // ended.
    EXPECT_EQ(stage->getTransInState(), TvTransitionNode::kTransPending);
    EXPECT_EQ(b->getParent(), nullptr);
    // The frame counts add up to 17, 20, 28, 32 and 64 since the swap began. The last element
    // therefore has to start fading between 0.28 s and 0.33 s.
    frames(17);  // 0.28 s: the last element has not started
    EXPECT_EQ(last->getOpacity(), 255);
    EXPECT_EQ(b->getParent(), nullptr);
    frames(3);
    EXPECT_LT(last->getOpacity(), 255);
    frames(8);  // 0.47 s: the out-transition still runs
    EXPECT_EQ(b->getParent(), nullptr);
    frames(4);  // 0.53 s: the slide-in has started
    EXPECT_EQ(b->getParent(), stage);
    EXPECT_EQ(stage->getTransInState(), TvTransitionNode::kTransRunning);
    EXPECT_EQ(a->getParent(), stage);  // until the slide-in ends
    // Only a few frames of the slide have run, and an in-out ease starts slowly, so b is still
    // close to its start at 480.
    EXPECT_GT(b->getPositionX(), 380);
    frames(32);
    EXPECT_EQ(b->getPositionX(), 0);
    EXPECT_EQ(a->getParent(), nullptr);
    // The fade does not restore its elements after the page has left, so this one stays
    // transparent.
    EXPECT_EQ(first->getOpacity(), 0);
}

TEST_F(Transitions, AFadeWithoutElementsFadesEachViewForItsOwnTransitionOnly) {
    TvTransitionFadeHelper* fade = TvTransitionFadeHelper::create();
    stage->setDefaultHelper(fade, fade);  // one helper, both directions
    RefPtr<Node> a(page()), b(page()), c(page());
    stage->addChild(a.get(), false);
    stage->addChild(b.get(), false);
    // 70 frames, about 1.17 s, cover the fade-out and the fade-in that waits for it.
    frames(70);
    EXPECT_EQ(stage->getCurrentChild(), b.get());
    EXPECT_EQ(a->getParent(), nullptr);
    // The same helper has just faded a out, so full opacity here shows that b was not caught by
    // the other direction's fade.
    EXPECT_EQ(b->getOpacity(), 255);
    EXPECT_FLOAT_EQ(b->getScale(), 1);  // zoomed back
    EXPECT_EQ(b->getPosition(), Point(0, 0));
    stage->addChild(c.get(), false);
    frames(70);
    EXPECT_EQ(stage->getCurrentChild(), c.get());
    EXPECT_EQ(c->getOpacity(), 255);
    // b was faded in by this helper in the first swap and out by it in the second, and keeps the
    // result of the later one.
    EXPECT_EQ(b->getOpacity(), 0);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(Transitions, OneSlideHelperServesBothViewsOfASwap) {
    // The two times differ on purpose: 0.25 s is 15 frames and 0.5 s is 30, so there is a stretch
    // in which one direction has ended and the other has not.
    TvTransitionSlideHelper* shared = TvTransitionSlideHelper::create(kStage, 0.25f, 0.5f);
    stage->setDefaultHelper(shared, shared);
    RefPtr<Node> a(page()), b(page());
    stage->addChild(a.get(), false);
    stage->addChild(b.get(), false);
    frames(20);  // the in timer is done, the out one still runs
    EXPECT_EQ(stage->getTransInState(), TvTransitionNode::kTransDone);
    EXPECT_EQ(stage->getTransOutState(), TvTransitionNode::kTransRunning);
    EXPECT_TRUE(shared->isTransitionOutRunning());
    // 35 frames in total, past the 30 of the out-slide.
    frames(15);
    EXPECT_EQ(stage->getTransOutState(), TvTransitionNode::kTransDone);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(stage->getCurrentChild(), b.get());
    EXPECT_FALSE(shared->isRunning());
}

TEST_F(Transitions, AThirdChildOrARemovalFinishesTheRunningSwap) {
    RefPtr<Node> a(page()), b(page()), c(page()), d(page());
    stage->addChild(a.get(), false);
    stage->addChild(b.get(), false);
    // A third of the way into a 30-frame slide, so the next addChild() meets a swap that is still
    // running.
    frames(10);
    stage->addChild(c.get(), false);
    // The first swap ended at once; b now leaves for c.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(stage->getCurrentChild(), b.get());
    EXPECT_EQ(stage->getIncomingChild(), c.get());
    EXPECT_EQ(stage->getChildrenCount(), 2u);
    // One hold, not two: the interrupted swap gave its own back before the new swap was counted.
    EXPECT_EQ(TransitionLoaderPause::activeHolds(), 1);

    // Removing the child going out finishes the swap and keeps c.
    frames(5);
    stage->removeChild(b.get(), true);
    EXPECT_EQ(stage->getCurrentChild(), c.get());
    EXPECT_EQ(stage->getIncomingChild(), nullptr);
    EXPECT_EQ(TransitionLoaderPause::activeHolds(), 0);
    stage->addChild(d.get(), false);
    frames(40);
    EXPECT_EQ(stage->getChildrenCount(), 1u);
    EXPECT_EQ(stage->getCurrentChild(), d.get());

    // Removing the child coming in leaves no current child.
    stage->addChild(a.get(), false);
    frames(5);
    stage->removeChild(a.get(), true);
    // d went out with the finished swap, so taking a away as well leaves the container empty.
    EXPECT_EQ(stage->getCurrentChild(), nullptr);
    EXPECT_EQ(stage->getChildrenCount(), 0u);
    stage->addChild(b.get(), false);  // shown at once again
    EXPECT_EQ(stage->getCurrentChild(), b.get());
}

TEST_F(Transitions, LoaderHoldsNestAcrossContainersAndEndWithThem) {
    TvTransitionNode* other = TvTransitionNode::create(kStage);
    scene->addChild(other);
    RefPtr<Node> a(page()), b(page()), c(page()), d(page());
    stage->addChild(a.get(), false);
    other->addChild(c.get(), false);
    stage->addChild(b.get(), false);
    other->addChild(d.get(), false);
    // Holds are counted across containers, and the loader stays paused until the last one is given
    // back.
    EXPECT_EQ(TransitionLoaderPause::activeHolds(), 2);
    other->stopAllTransition();  // gives back its own hold only
    EXPECT_EQ(TransitionLoaderPause::activeHolds(), 1);
    EXPECT_TRUE(TvAsyncSpriteLoader::instance()->isLoaderPaused());
    // A container destroyed mid-swap finishes it and lets go.
    scene->removeChild(stage, true);
    stage = nullptr;
    // create() returned an autoreleased object, so the pool may still own a reference. Draining it
    // makes the destructor run here, before the holds are checked.
    engine::AutoreleasePool::current().clear();
    EXPECT_EQ(TransitionLoaderPause::activeHolds(), 0);
    EXPECT_FALSE(TvAsyncSpriteLoader::instance()->isLoaderPaused());
    // Runs past the length of the swaps that were cut off, which gives any timer or action they
    // left behind the chance to fire.
    frames(40);
}

TEST_F(Transitions, ASheetQueuedMidSwapStartsLoadingAfterIt) {
    TvAsyncSpriteLoader* loader = TvAsyncSpriteLoader::instance();
    RefPtr<Node> a(page()), b(page());
    stage->addChild(a.get(), false);
    stage->addChild(b.get(), false);
    EXPECT_TRUE(loader->isLoaderPaused());
    RefPtr<engine::Sprite> waiting(loader->getTempSpriteByName("queued-mid-swap.plist", "frame.png"));
    loader->startLoader();
    loader->loadNextPlistFile();  // asked directly: still nothing starts
    // 20 frames stay inside the 30-frame swap, so the sheet must not become current in any of
    // them.
    for (int f = 0; f < 20; ++f) {
        frames(1);
        EXPECT_EQ(loader->currentSheet(), "") << f;
    }
    frames(15);  // the swap is over
    EXPECT_FALSE(loader->isLoaderPaused());
    EXPECT_EQ(stage->getCurrentChild(), b.get());
    frames(1);
    // The load may begin and end within that frame. Either the sheet is current or the queue is
    // already empty, and both mean it was taken up.
    const bool started = loader->currentSheet() == "queued-mid-swap.plist" || loader->queuedSheets().empty();
    EXPECT_TRUE(started) << loader->currentSheet();
    loader->unloadBitmap(waiting.get());
}

TEST_F(Transitions, FadeDelaysRepeatWithTheSeed) {
    auto delays = [] {
        // Seeding inside the lambda restarts the sequence on each call. Two draws are compared, so
        // a repeat of the first value alone would not pass.
        srand48(1234);
        return std::vector<float>{TvTransitionFadeHelper::randomFraction(), TvTransitionFadeHelper::randomFraction()};
    };
    EXPECT_EQ(delays(), delays());
    for (float f : delays()) {
        EXPECT_GE(f, 0);
        EXPECT_LT(f, 1);
    }
}

}  // namespace
