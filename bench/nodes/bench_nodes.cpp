// 10,000 nodes with running actions: the update + transform cost per node
// per frame, with the null GL view (no drawing).
//
// Scene -> 100 groups -> 100 nodes each. Every node runs
// RepeatForever(Spawn(RotateBy, Sequence(MoveBy, MoveBy reversed), ScaleTo/ScaleTo)).
// Each frame is Director::stepFrame(1/60): the scheduler runs the action
// manager (update), then the scene is visited with a null render context
// (each node's local transform is rebuilt and concatenated to world).
//
// Usage: bench_nodes [frames=300] [nodes=10000]

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Scene.h"

using namespace engine;

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    int nodes = argc > 2 ? std::atoi(argv[2]) : 10000;
    if (frames <= 0) frames = 300;
    if (nodes <= 0) nodes = 10000;

    Director* director = Director::getInstance();
    director->setOpenGLView(NullGLView::create(960, 640, "bench"));
    director->setDesignResolutionSize(480, 320, ResolutionPolicy::NO_BORDER);

    Scene* scene = Scene::create();
    const int perGroup = 100;
    int made = 0;
    for (int g = 0; made < nodes; ++g) {
        Node* group = Node::create();
        group->setPosition(static_cast<float>((g % 10) * 48), static_cast<float>((g / 10) * 32));
        scene->addChild(group);
        for (int i = 0; i < perGroup && made < nodes; ++i, ++made) {
            Node* n = Node::create();
            n->setContentSize(Size(16, 16));
            n->setAnchorPoint(Point(0.5f, 0.5f));
            n->setPosition(static_cast<float>(i % 10) * 4, static_cast<float>(i / 10) * 3);
            n->setZOrder(i % 3 - 1);
            float d = 0.5f + 0.01f * static_cast<float>(i % 50);
            MoveBy* move = MoveBy::create(d, Point(10, 5));
            n->runAction(RepeatForever::create(Spawn::create(
                RotateBy::create(2 * d, 360), Sequence::create(move, move->reverse()),
                Sequence::create(ScaleTo::create(d, 1.5f), ScaleTo::create(d, 1.0f)))));
            group->addChild(n);
        }
    }
    director->runWithScene(scene);
    director->stepFrame(0);  // enter
    AutoreleasePool::current().clear();

    // Warm-up.
    for (int f = 0; f < 30; ++f) director->stepFrame(1.0f / 60);

    director->setTimingEnabled(true);
    double schedulerMs = 0, visitMs = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        director->stepFrame(1.0f / 60);
        schedulerMs += director->getSchedulerTime();
        visitMs += director->getVisitTime();
    }
    double totalMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    director->setTimingEnabled(false);

    double perNodeFrame = 1e6 / (static_cast<double>(nodes) * frames);  // ms -> ns per node-frame
    std::printf("bench_nodes: %d nodes with running actions, %d frames (null GL view)\n", nodes, frames);
    std::printf("  update (actions):   %8.1f ns per node per frame\n", schedulerMs * perNodeFrame);
    std::printf("  transform (visit):  %8.1f ns per node per frame\n", visitMs * perNodeFrame);
    std::printf("  update+transform:   %8.1f ns per node per frame\n", (schedulerMs + visitMs) * perNodeFrame);
    std::printf("  whole frame:        %8.1f ns per node per frame (%.3f ms per frame)\n", totalMs * perNodeFrame,
                totalMs / frames);
    Point p = scene->getChildren()[0]->getChildren()[0]->getPosition();
    std::printf("  (a node is at %.2f, %.2f; live nodes %ld)\n", p.x, p.y, Node::liveNodeCount());
    director->end();
    AutoreleasePool::current().clear();
    return 0;
}
