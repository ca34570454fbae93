/*
 * Feeds the mouse-to-touch mapper plain coordinates, with no window, and checks what its callback
 * reports. Each callback appends one batch of touches to a list, so the indices in the assertions
 * follow the order of the calls; the list is emptied before the second scenario starts again from
 * index 0.
 */
#include "engine/renderer/sdl/DesktopInput.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Event {
    TouchPhase phase;
    std::vector<TouchInput> touches;
};
}  // namespace

TEST(DesktopTouchMapper, MouseIsTouchZeroAndCtrlAddsAMirroredTouch) {
    std::vector<Event> events;
    DesktopTouchMapper m([&](TouchPhase p, const std::vector<TouchInput>& t) { events.push_back({p, t}); });
    m.setFrameSize(200, 100);
    m.mouseMove(5, 5, false);  // no button: nothing
    EXPECT_TRUE(events.empty());

    m.mouseDown(50, 20, false);
    m.mouseMove(60, 30, false);
    m.mirrorKey(true);  // Ctrl during the drag: the second finger lands
    // With both fingers down a move reports them in one batch, mouse first: x = 70 mirrors to 200
    // − 70 = 130.
    m.mouseMove(70, 40, true);
    m.mirrorKey(false);
    m.mouseUp(80, 50);
    // Fatal, because the lines below index up to events[5].
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].phase, TouchPhase::Began);
    EXPECT_EQ(events[0].touches.size(), 1u);
    EXPECT_EQ(events[2].phase, TouchPhase::Began);
    ASSERT_EQ(events[2].touches.size(), 1u);
    EXPECT_EQ(events[2].touches[0].id, DesktopTouchMapper::kMirrorId);
    EXPECT_EQ(events[2].touches[0].x, 140);  // mirrored through the centre (100, 50)
    EXPECT_EQ(events[2].touches[0].y, 70);
    ASSERT_EQ(events[3].touches.size(), 2u);
    EXPECT_EQ(events[3].touches[1].x, 130);
    EXPECT_EQ(events[4].phase, TouchPhase::Ended);
    EXPECT_EQ(events[4].touches[0].id, DesktopTouchMapper::kMirrorId);
    EXPECT_EQ(events[5].phase, TouchPhase::Ended);
    EXPECT_EQ(events[5].touches.size(), 1u);

    events.clear();
    m.mouseDown(10, 10, true);  // Ctrl already held: both fingers at once
    m.cancel();                 // focus lost
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].touches.size(), 2u);
    EXPECT_EQ(events[1].phase, TouchPhase::Cancelled);
    EXPECT_EQ(events[1].touches.size(), 2u);
    EXPECT_FALSE(m.isDown());
}
