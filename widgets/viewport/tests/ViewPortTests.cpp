// The view port: limits, scaling, one-finger drags and two-finger pinches
// through both touch routers, centring, shaking and the tweened moves.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "events/node/TvBaseNode.h"
#include "events/touch/TvMutiTouchDelegate.h"
#include "testsupport/LogCapture.h"
#include "widgets/tests/TouchScene.h"
#include "widgets/viewport/TvViewPortWithTween.h"

using engine::Point;
using engine::Rect;
using engine::RefPtr;
using namespace tavrin;

namespace {

// Drives a view port through simulated fingers and frames, and checks where its child ends up and
// at what scale. A test builds a port over an empty child, changes it by touch, by direct call or
// by tween, then reads the child's position, which turns negative as the view moves right or up.
// Positions and scales carry over from step to step within a test, so the order of the steps
// matters. Touch tests must switch input on first, and tweens and shakes advance only as frames
// are run.
class ViewPort : public widgettest::TouchSceneTest {
protected:
    // A window of the whole screen onto a child of the given size.
    TvViewPortWithTween* port(float w, float h, const Rect& window = Rect(0, 0, 480, 320)) {
        TvBaseNode* child = TvBaseNode::create();
        // The size alone sets the limits: at scale 1, 2000 x 1000 under the default 480 x 320
        // window gives x from -1520 to 0 and y from -680 to 0.
        child->setContentSize(w, h);
        TvViewPortWithTween* v = TvViewPortWithTween::create(window, child);
        scene->addChild(v);
        return v;
    }
    static Point at(TvViewPort* v) { return v->getChild()->getPosition(); }
};

TEST_F(ViewPort, LimitsKeepTheChildOverOrInsideTheWindow) {
    struct Case {
        float w, h;
        Point proposed, expected;
    };
    // A child larger than the window must cover it: x runs from 960 - 2000 = -1040 to 0. A smaller
    // one must stay inside: x runs from 0 to 960 - 500 = 460, y from 0 to 640 - 300 = 340.
    const Case cases[] = {
        {2000, 1000, {100, 50}, {0, 0}},
        {2000, 1000, {-1500, -500}, {-1040, -360}},
        {2000, 1000, {-300, -200}, {-300, -200}},
        {500, 300, {-10, 400}, {0, 340}},
        {500, 300, {900, -5}, {460, 0}},
    };
    for (const Case& c : cases) {
        TvViewPort* v = port(c.w, c.h, Rect(0, 0, 960, 640));
        EXPECT_EQ(v->getValidPosition(c.proposed), c.expected) << c.w << "x" << c.h;
    }
}

TEST_F(ViewPort, ScaleBoundsViewRectAndTheSmallestScale) {
    TvViewPort* v = port(2000, 1000, Rect(0, 0, 960, 640));
    // The window shows half of this rectangle each way, 960 / 1920 = 0.5, which becomes both the
    // minimum and the current scale. The rectangle reads back scaled, as 960 x 640.
    v->setViewRect(Rect(0, 0, 1920, 1280));
    EXPECT_EQ(v->getMinChildScale(), 0.5f);
    EXPECT_EQ(v->getChildScale(), 0.5f);
    EXPECT_EQ(v->getViewRect(), Rect(0, 0, 960, 640));
    v->setViewRect(Rect(0, 0, 0, 1280));  // ignored
    EXPECT_EQ(v->getMinChildScale(), 0.5f);
    v->setMaxAndMinScale(2, 0.5f);
    v->setChildScale(3);
    EXPECT_EQ(v->getChildScale(), 2);
    // Zero lifts both bounds, so only the built-in smallest scale stops the negative value.
    v->setMaxAndMinScale(0, 0);
    v->setChildScale(-1);
    EXPECT_EQ(v->getChildScale(), TvViewPort::kSmallestScale);
}

TEST_F(ViewPort, ADragStartsBeyondTheSquaredDistanceTen) {
    TvViewPort* v = port(2000, 1000);
    v->setTouchMoveEnable(true);
    v->getChild()->setPosition(-100, -100);
    corvel_test::LogCapture log;
    down(1, 200, 150);
    move(1, 200, 153);  // squared distance 9
    EXPECT_EQ(at(v), Point(-100, -100));
    EXPECT_FALSE(v->isMoving());
    // Squared distance 16 starts the drag, but the child moves only by the 1 point since the
    // previous move; the 3 points before the start are not made up.
    move(1, 200, 154);
    EXPECT_TRUE(v->isMoving());
    EXPECT_EQ(at(v), Point(-100, -99));
    move(1, 250, 154);
    EXPECT_EQ(at(v), Point(-50, -99));
    move(1, 450, 154);  // limited at the left edge
    EXPECT_EQ(at(v), Point(0, -99));
    EXPECT_FALSE(v->getIsTouchChildren());
    up(1, 450, 154);
    EXPECT_TRUE(v->getIsTouchChildren());
    EXPECT_TRUE(log.contains("dis = 9.000000"));
    // Input off: drags do nothing.
    v->setTouchMoveEnable(false);
    down(1, 200, 150);
    move(1, 100, 150);
    up(1, 100, 150);
    EXPECT_EQ(at(v), Point(0, -99));
}

TEST_F(ViewPort, APinchScalesByTheDistanceChangeAndSnapsToTheNearerBound) {
    TvViewPort* v = port(2000, 1000);
    v->setTouchMoveEnable(true);
    v->setMaxAndMinScale(2, 1);
    corvel_test::LogCapture log;
    down(1, 100, 160);
    down(2, 300, 160);
    EXPECT_TRUE(v->isMultiTouching());
    // 320 points of extra distance add 1 to the scale, so 64 add 0.2 and 96 add 0.3.
    move(2, 364, 160);  // 64 points further apart
    EXPECT_FLOAT_EQ(v->getChildScale(), 1.2f);
    move(2, 396, 160);
    EXPECT_FLOAT_EQ(v->getChildScale(), 1.3f);
    // The first finger up ends the pinch, so the snap is checked while the other is still down:
    // 1.3 is nearer to 1 than to 2.
    up(2, 396, 160);
    EXPECT_EQ(v->getChildScale(), 1);
    up(1, 100, 160);
    EXPECT_TRUE(log.contains("TvViewPort::touchesBegin"));
    EXPECT_TRUE(log.contains("TvViewPort::touchesEnd"));

    down(1, 100, 160);
    down(2, 300, 160);
    move(2, 492, 160);  // 1.6
    up(2, 492, 160);
    up(1, 100, 160);
    EXPECT_EQ(v->getChildScale(), 2);

    // Only a maximum: the pinch keeps its scale.
    v->setChildScale(1);
    v->setMaxAndMinScale(2, 0);
    down(1, 100, 160);
    down(2, 300, 160);
    move(2, 396, 160);
    up(2, 396, 160);
    up(1, 100, 160);
    EXPECT_FLOAT_EQ(v->getChildScale(), 1.3f);

    // Pinching in without a minimum stops at the smallest scale.
    v->setMaxAndMinScale(0, 0);
    down(1, 0, 160);
    down(2, 470, 160);
    // The distance falls by 460, or 1.4375 in scale, which would take the 1.3 left by the last
    // pinch below zero.
    move(2, 10, 160);
    EXPECT_EQ(v->getChildScale(), TvViewPort::kSmallestScale);
    up(2, 10, 160);
    up(1, 0, 160);
}

TEST_F(ViewPort, APinchMovesTheChildWithTheFingersCentre) {
    TvViewPort* v = port(2000, 1000);
    v->setTouchMoveEnable(true);
    v->getChild()->setPosition(-500, -300);
    down(1, 100, 100);
    down(2, 300, 100);
    // The fingers are about 165 apart until the second one moves, so the scale is back at its
    // start only after both moves. The end position lies well within the limits, which therefore
    // play no part.
    move(1, 140, 140);  // centre (220, 120): +20, +20
    move(2, 340, 140);  // centre (240, 140), the distance as at the start
    EXPECT_EQ(at(v), Point(-460, -260));
    up(2, 340, 140);
    up(1, 140, 140);
}

TEST_F(ViewPort, CentringAPointAtEachScale) {
    TvViewPort* v = port(2000, 1000);
    // The window's centre is (240, 160), so the child goes to 240 - 1000 = -760 and 160 - 500 =
    // -340. At scale 0.5 the point counts half: 240 - 500 = -260 and 160 - 250 = -90.
    v->centerPoint(Point(1000, 500));
    EXPECT_EQ(at(v), Point(-760, -340));
    const Point centre = v->getCurrentCenterPoint();
    EXPECT_FLOAT_EQ(centre.x, 1000);
    EXPECT_FLOAT_EQ(centre.y, 500);
    v->setChildScale(0.5f);
    v->centerPoint(Point(1000, 500));
    EXPECT_EQ(at(v), Point(-260, -90));
    v->centerPoint(Point(0, 0));  // held at the corner
    EXPECT_EQ(at(v), Point(0, 0));
}

TEST_F(ViewPort, AShakeAlternatesShrinksAndReturnsToItsFirstOrigin) {
    TvViewPort* v = port(2000, 1000);
    v->getChild()->setPosition(-100, -100);
    v->shakeView(10, 0, 4);
    std::vector<float> offsets;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        offsets.push_back(at(v).x + 100);
    }
    // The offset is 10 times the share of frames left, with the sign flipping: -10 * 3/4, 10 *
    // 2/4, -10 * 1/4, then 0.
    EXPECT_EQ(offsets, (std::vector<float>{-7.5f, 5, -2.5f, 0}));
    frames(1);
    EXPECT_EQ(at(v), Point(-100, -100));
    EXPECT_FALSE(v->isShaking());

    v->shakeView(10, 10, 6);
    frames(1);
    // The child is off its place when this call comes; taking that position as the new origin
    // would leave it displaced for good.
    v->shakeView(10, 10, 2);  // during the shake: the first origin stays
    frames(3);
    EXPECT_EQ(at(v), Point(-100, -100));
}

TEST_F(ViewPort, TweenedMovesAndZooms) {
    TvViewPortWithTween* v = port(2000, 1000);
    v->movePointToCenter(Point(1000, 500), 0.5f);
    frames(31);
    EXPECT_EQ(at(v), Point(-760, -340));
    v->zoomTo(0.5f, 0.5f);
    frames(31);
    EXPECT_EQ(v->getChildScale(), 0.5f);
    // Brings the view rectangle in line with the tweened scale: 2000 x 1000 at 0.5 is 1000 x 500.
    v->setChildScaleActionCall();
    EXPECT_EQ(v->getViewRect().size, engine::Size(1000, 500));
    // Centring gives (240 - 200, 160 - 200) = (40, -40), and the left limit holds x at 0.
    v->zoomAndMoveTo(1, Point(200, 200), 0.5f);
    frames(31);
    EXPECT_EQ(v->getChildScale(), 1);
    EXPECT_EQ(at(v), Point(0, -40));
    v->setChildScaleActionCall();  // the limits follow the animated scale
    // In sight with a 10% margin: the point at the window's left edge comes 48 in.
    v->getChild()->setPosition(-1000, -300);
    // The point shows at (0, 160). The margin is 0.1 * 480 = 48, so x goes from -1000 to -952,
    // while y is already in sight and stays.
    v->movePointInSight(Point(1000, 460), 0.5f, 0.1f);
    frames(31);
    EXPECT_EQ(at(v), Point(-952, -300));
    // At the smallest scale, once told it cannot, nothing moves.
    v->setMaxAndMinScale(2, 1);
    v->setCanNotMoveAndZoom();
    EXPECT_TRUE(v->checkIsMinScale());
    v->zoomAndMoveTo(2, Point(0, 0), 0.5f);
    v->movePointToCenter(Point(0, 0), 0.5f);
    EXPECT_EQ(v->getChild()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(TvViewPortWithTween::ActionTime, 5.0f);
}

TEST_F(ViewPort, TheTwoFingerRouterStaysOnWhileAnyViewPortHasInputOn) {
    TvMutiTouchDelegate* router = TvMutiTouchDelegate::instance();
    RefPtr<TvViewPort> a(port(2000, 1000));
    TvViewPort* b = port(2000, 1000);
    a->setTouchMoveEnable(true);
    b->setTouchMoveEnable(true);
    b->setTouchMoveEnable(true);  // no second count
    EXPECT_EQ(TvViewPort::inputUserCount(), 2);
    // One user remains, so the router must stay on.
    b->setTouchMoveEnable(false);
    EXPECT_TRUE(router->isTouchEnabled());
    // The scene, the RefPtr and the autorelease pool are let go in turn, so that the port is
    // really destroyed and its count given back.
    a->removeFromParent();
    a.reset();
    engine::AutoreleasePool::current().clear();  // a is gone with its input on
    EXPECT_EQ(TvViewPort::inputUserCount(), 0);
    EXPECT_FALSE(router->isTouchEnabled());
}

}  // namespace
