#pragma once
// A running scene on a 480x320 screen with both touch routers, fingers
// through the engine's touch dispatcher (GL points, y up) and a frame
// clock of 1/60 s.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Scene.h"
#include "events/dispatch/ITvEventDispatcher.h"
#include "events/dispatch/TvEvent.h"

namespace widgettest {

constexpr float kScreenWidth = 480;
constexpr float kScreenHeight = 320;

// Records the integer events of one type heard on a dispatcher.
class IntEventLog : public engine::Ref {
public:
    static IntEventLog* create();
    void onEvent(tavrin::TvEvent* event);
    std::vector<int> values;
    int plainCount = 0;  // events without a value
    std::function<void(int)> onHear;  // run for each integer event
};

class TouchSceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void down(int id, float x, float y);
    void move(int id, float x, float y);
    void up(int id, float x, float y);
    // `steps` moves from (x0, y0) to (x1, y1), one frame each.
    void drag(int id, float x0, float y0, float x1, float y1, int steps);
    void frames(int count, float dt = 1.0f / 60);
    // Listens for `type` on `dispatcher`; the log lives as long as the test.
    IntEventLog* listen(tavrin::ITvEventDispatcher* dispatcher, int type);

    engine::Scene* scene = nullptr;
    std::vector<engine::RefPtr<engine::Ref>> keep;
};

}  // namespace widgettest
