/*
 * Starts and ends a windowless scene on the one shared Director, so each start first ends what an
 * earlier test left running.
 */
#include "testsupport/HeadlessScene.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Scene.h"

namespace corvel_test {

engine::Scene* runHeadlessScene(float width, float height) {
    engine::Director* d = engine::Director::getInstance();
    d->end();
    d->setOpenGLView(engine::NullGLView::create(width, height));
    engine::Scene* scene = engine::Scene::create();
    d->runWithScene(scene);
    d->stepFrame(0);
    return scene;
}

void endHeadlessScene() {
    engine::Director::getInstance()->end();
    // Cleared last, so that anything end() autoreleases is released too.
    engine::AutoreleasePool::current().clear();
}

}  // namespace corvel_test
