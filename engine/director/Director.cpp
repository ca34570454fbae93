/*
 * Runs the game one frame at a time and switches scenes between frames. mainLoop and stepFrame
 * settle a delta and hand it to frame, which ticks the scheduler, draws, updates the counters and
 * drains the autorelease pool. The scene calls edit the stack and leave the scene to show in
 * m_nextScene; drawScene then has setNextScene carry out the exit and enter callbacks. Popping the
 * last scene, like end itself, takes effect at once.
 */
#include "engine/director/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/touch/TouchDispatcher.h"

namespace engine {

int Director::s_dpi = 160;

Director* Director::getInstance() {
    static Director* director = new Director();  // lives for the process
    return director;
}

Director::Director() {
    m_scheduler = Scheduler::create();
    m_scheduler->retain();
    m_actionManager = ActionManager::create();
    m_actionManager->retain();
    // Actions advance inside the scheduler's tick, so pausing the director, which skips that tick,
    // holds them too.
    m_scheduler->scheduleUpdateForTarget(m_actionManager, Scheduler::PRIORITY_ACTION_MANAGER, false);
}

Director::~Director() = default;

// ---- Frame loop --------------------------------------------------------------

void Director::mainLoop() {
    auto now = std::chrono::steady_clock::now();
    float dt = 0;
    if (m_haveLastUpdate) dt = std::chrono::duration<float>(now - m_lastUpdate).count();
    // The time stamp is refreshed before the stopped check, so calls made while stopped keep the
    // next delta short.
    m_lastUpdate = now;
    m_haveLastUpdate = true;
    if (!m_animating) return;
    if (m_nextDeltaTimeZero) {
        dt = 0;
        m_nextDeltaTimeZero = false;
    }
    dt = std::max(0.0f, dt);
    // With the default cap a 3 s stall becomes a 0.5 s step. A maximum of zero or below turns the
    // cap off.
    if (m_maxDeltaTime > 0) dt = std::min(dt, m_maxDeltaTime);
    frame(dt);
}

void Director::stepFrame(float dt) {
    // Dropping the flag keeps a pending zero from leaking into a later mainLoop. The given delta
    // is not capped, and neither the stopped state nor m_lastUpdate plays a part here.
    m_nextDeltaTimeZero = false;
    frame(std::max(0.0f, dt));
}

void Director::frame(float dt) {
    m_deltaTime = dt;
    if (!m_paused && m_scheduler) {
        if (m_timingEnabled) {
            auto t0 = std::chrono::steady_clock::now();
            m_scheduler->update(dt);
            m_schedulerTime =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        } else {
            m_scheduler->update(dt);
        }
    }
    drawScene();
    ++m_totalFrames;
    updateFrameRate(dt);
    // Must stay last: objects autoreleased during the tick or the visit are usable until this
    // point.
    AutoreleasePool::current().clear();
}

void Director::drawScene() {
    // Runs after the tick and before the visit, so a scene requested by a scheduled callback is
    // already drawn in this same frame.
    if (m_nextScene) setNextScene();
    if (m_view) m_view->beginFrame();
    auto t0 = std::chrono::steady_clock::now();
    if (m_runningScene) m_runningScene->visit(m_renderContext, AffineTransform::identity());
    if (m_notificationNode) m_notificationNode->visit(m_renderContext, AffineTransform::identity());
    if (m_timingEnabled) {
        m_visitTime = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    if (m_view) {
        m_view->endFrame();
        m_view->swapBuffers();
    }
}

void Director::updateFrameRate(float dt) {
    ++m_framesThisPeriod;
    m_accumulated += dt;
    // About 30 frames of 1/60 s fill one period, giving 30 / 0.5 = 60. Frames with a zero delta
    // are counted but do not move the period forward, and the divisor is at least 0.5 here.
    if (m_accumulated >= 0.5f) {
        m_frameRate = m_framesThisPeriod / m_accumulated;
        m_secondsPerFrame = m_accumulated / m_framesThisPeriod;
        m_framesThisPeriod = 0;
        m_accumulated = 0;
    }
}

void Director::setAnimationInterval(double seconds) {
    // Zero and negative values leave the old interval in place. The figure is only stored;
    // mainLoop and stepFrame do not wait for it.
    if (seconds > 0) m_animationInterval = seconds;
}

void Director::startAnimation() {
    m_animating = true;
    m_nextDeltaTimeZero = true;
}

// ---- Scenes ------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // A scene still waiting for its first frame counts too, because it is on the stack already.
    if (m_runningScene || !m_scenes.empty()) {
        log("engine: Director::runWithScene with a scene already running; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    // The covered scene stays on the stack and will be entered again, so it gets onExit without
    // cleanup.
    m_sendCleanupToScene = false;
    // Two references are taken, one for the stack entry and one for m_nextScene, because each is
    // released separately.
    scene->retain();
    m_scenes.push_back(scene);
    scene->retain();
    if (m_nextScene) m_nextScene->release();
    m_nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (m_scenes.empty()) {
        pushScene(scene);
        startAnimation();
        return;
    }
    m_sendCleanupToScene = true;
    // Retaining before the release below keeps the scene alive when it replaces itself. The scene
    // being replaced, if running, lives on through the reference in m_runningScene until the
    // switch.
    scene->retain();
    m_scenes.back()->release();
    m_scenes.back() = scene;
    scene->retain();
    if (m_nextScene) m_nextScene->release();
    m_nextScene = scene;
}

void Director::popScene() {
    if (m_scenes.empty()) return;
    m_scenes.back()->release();
    m_scenes.pop_back();
    if (m_scenes.empty()) {
        end();
        return;
    }
    m_sendCleanupToScene = true;
    Scene* next = m_scenes.back();
    next->retain();
    if (m_nextScene) m_nextScene->release();
    m_nextScene = next;
}

void Director::popToRootScene() {
    if (m_scenes.size() <= 1) return;
    while (m_scenes.size() > 1) {
        m_scenes.back()->release();
        m_scenes.pop_back();
    }
    m_sendCleanupToScene = true;
    Scene* root = m_scenes.back();
    root->retain();
    if (m_nextScene) m_nextScene->release();
    m_nextScene = root;
}

void Director::setNextScene() {
    Scene* next = m_nextScene;
    // Cleared before any callback runs, so a scene that requests another one from onEnter or
    // onExit leaves it pending for the next frame.
    m_nextScene = nullptr;  // the reference moves to m_runningScene
    // Happens when a push is undone by a pop before a frame is drawn: the scene continues without
    // exit or enter, and the spare pending reference is dropped.
    if (m_runningScene == next) {
        if (next) next->release();
        return;
    }
    if (m_runningScene) {
        Scene* old = m_runningScene;
        m_runningScene = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        if (m_sendCleanupToScene) old->cleanup();
        // Released only after its last callback, since this may be the final reference.
        old->release();
    }
    m_runningScene = next;
    if (m_runningScene) {
        m_runningScene->onEnter();
        m_runningScene->onEnterTransitionDidFinish();
    }
}

void Director::end() {
    if (m_nextScene) {
        m_nextScene->release();
        m_nextScene = nullptr;
    }
    if (m_runningScene) {
        Scene* old = m_runningScene;
        m_runningScene = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    std::vector<Scene*> scenes;
    // Emptying the member first means code run by a scene's destruction sees an empty stack, not
    // half-released entries.
    scenes.swap(m_scenes);
    for (Scene* s : scenes) s->release();
}

// ---- Pause -------------------------------------------------------------------

void Director::pause() {
    // A second pause would otherwise save the slow 0.25 s interval as the one to restore.
    if (m_paused) return;
    m_oldAnimationInterval = m_animationInterval;
    setAnimationInterval(1.0 / 4);
    m_paused = true;
}

void Director::resume() {
    if (!m_paused) return;
    setAnimationInterval(m_oldAnimationInterval);
    m_paused = false;
    m_nextDeltaTimeZero = true;
}

// ---- Cached data -------------------------------------------------------------

int Director::addPurgeCacheHook(std::function<void()> hook) {
    // Keys count upwards, so the map's key order is the registration order and a key already
    // removed does not match a later hook.
    int key = m_nextPurgeKey++;
    m_purgeHooks.emplace(key, std::move(hook));
    return key;
}

void Director::removePurgeCacheHook(int key) { m_purgeHooks.erase(key); }

void Director::purgeCachedData() {
    auto hooks = m_purgeHooks;  // a hook may remove itself
    // Walking the copy also means that hooks added during the pass wait for the next purge.
    for (auto& entry : hooks) {
        if (entry.second) entry.second();
    }
}

// ---- View --------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
    if (view == m_view) return;
    if (view) view->retain();
    if (m_view) m_view->release();
    m_view = view;
}

void Director::setContentScaleFactor(float scale) {
    if (scale > 0) m_contentScaleFactor = scale;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (m_view) m_view->setDesignResolutionSize(width, height, policy);
}

Size Director::getWinSize() const { return m_view ? m_view->getDesignResolutionSize() : Size(); }

Size Director::getWinSizeInPixels() const { return getWinSize() * m_contentScaleFactor; }

Size Director::getVisibleSize() const { return m_view ? m_view->getVisibleSize() : getWinSize(); }

Point Director::getVisibleOrigin() const { return m_view ? m_view->getVisibleOrigin() : Point(); }

Size Director::getFrameSize() const { return m_view ? m_view->getFrameSize() : Size(); }

float Director::getViewScaleX() const { return m_view ? m_view->getScaleX() : 1.0f; }

float Director::getViewScaleY() const { return m_view ? m_view->getScaleY() : 1.0f; }

// Flips y within the design height: at height 320, y 50 becomes 270. convertToUI uses the same
// formula, so each undoes the other.
Point Director::convertToGL(const Point& viewPoint) const {
    return Point(viewPoint.x, getWinSize().height - viewPoint.y);
}

Point Director::convertToUI(const Point& glPoint) const {
    return Point(glPoint.x, getWinSize().height - glPoint.y);
}

// ---- Components --------------------------------------------------------------

void Director::setScheduler(Scheduler* scheduler) {
    if (scheduler == m_scheduler) return;
    if (scheduler) scheduler->retain();
    if (m_scheduler) m_scheduler->release();
    m_scheduler = scheduler;
}

void Director::setActionManager(ActionManager* manager) {
    if (manager == m_actionManager) return;
    if (manager) manager->retain();
    if (m_actionManager) m_actionManager->release();
    m_actionManager = manager;
}

TouchDispatcher* Director::getTouchDispatcher() const { return TouchDispatcher::getInstance(); }

void Director::setNotificationNode(Node* node) {
    if (node == m_notificationNode) return;
    if (node) node->retain();
    if (m_notificationNode) m_notificationNode->release();
    m_notificationNode = node;
}

}  // namespace engine
