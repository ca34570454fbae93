#pragma once
// The director: owner of the frame loop, the running scene and the
// view-related figures. Rendering thread only (singleton).
//
// A frame (mainLoop / stepFrame):
//  1. delta time: mainLoop measures it on the steady clock (0 for the first
//     frame, after resume and after setNextDeltaTimeZero(true); at most
//     getMaxDeltaTime(), 0.5 s by default); stepFrame takes it as given;
//  2. scheduler tick unless paused (timed when timing is on);
//  3. drawScene: switch to the next scene when one is pending, view
//     beginFrame, visit of the running scene with the render context (may
//     be null: transforms still updated, nothing drawn; timed), view
//     endFrame and swapBuffers;
//  4. frame counters and the frame rate;
//  5. drain of the base autorelease pool.

#include <chrono>
#include <functional>
#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/director/GLView.h"
#include "engine/math/Geometry.h"

namespace engine {

class ActionManager;
class Node;
class RenderContext;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    CORVEL_SCRIPT_CLASS("Director");
    static Director* getInstance();
    static Director* sharedDirector() { return getInstance(); }

    // ---- Frame loop --------------------------------------------------
    // One frame, delta from the steady clock.
    void mainLoop();
    // One frame with an explicit delta (tests, headless, benchmarks).
    void stepFrame(float dt);
    void drawScene();

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    // Stop/start: while stopped mainLoop does nothing (the shell's pause).
    void stopAnimation() { m_animating = false; }
    void startAnimation();
    bool isAnimating() const { return m_animating; }

    float getDeltaTime() const { return m_deltaTime; }
    void setNextDeltaTimeZero(bool zero) { m_nextDeltaTimeZero = zero; }
    bool isNextDeltaTimeZero() const { return m_nextDeltaTimeZero; }
    void setMaxDeltaTime(float seconds) { m_maxDeltaTime = seconds; }
    float getMaxDeltaTime() const { return m_maxDeltaTime; }
    unsigned int getTotalFrames() const { return m_totalFrames; }
    // Frames per second measured over the last half second.
    float getFrameRate() const { return m_frameRate; }
    float getSecondsPerFrame() const { return m_secondsPerFrame; }

    // ---- Scenes ------------------------------------------------------
    // The switch happens at the start of the next drawn frame (onExit of
    // the old scene, onEnter / onEnterTransitionDidFinish of the new).
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene; }
    Scene* getNextScene() const { return m_nextScene; }
    size_t getSceneStackSize() const { return m_scenes.size(); }
    // Ends the running scenes and clears them (shutdown, tests).
    void end();
    // Makes the pending scene switch now.
    void setNextScene();

    // ---- Pause -------------------------------------------------------
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    // ---- Cached data -------------------------------------------------
    // Hooks run by purgeCachedData in registration order (texture cache,
    // sprite frames, fonts register here).
    int addPurgeCacheHook(std::function<void()> hook);
    void removePurgeCacheHook(int key);
    void purgeCachedData();

    // ---- View --------------------------------------------------------
    void setOpenGLView(GLView* view);  // counted
    GLView* getOpenGLView() const { return m_view; }
    void setRenderContext(RenderContext* context) { m_renderContext = context; }
    RenderContext* getRenderContext() const { return m_renderContext; }

    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return m_contentScaleFactor; }

    // Forwards to the view (no-op without one).
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size (points); the frame size without a design
    // resolution; (0, 0) without a view.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    Size getFrameSize() const;
    float getViewScaleX() const;
    float getViewScaleY() const;

    // View points (top-left origin, y down) <-> GL points (bottom-left, y up).
    Point convertToGL(const Point& viewPoint) const;
    Point convertToUI(const Point& glPoint) const;

    static void setScreenDpi(int dpi) { s_dpi = dpi; }
    static int getScreenDpi() { return s_dpi; }
    int getDPI() const { return s_dpi; }

    // ---- Timing (read by the performance overlay) ----------------------
    void setTimingEnabled(bool enabled) { m_timingEnabled = enabled; }
    bool isTimingEnabled() const { return m_timingEnabled; }
    // Last measured durations in milliseconds (0 while timing is off).
    double getSchedulerTime() const { return m_schedulerTime; }
    double getVisitTime() const { return m_visitTime; }

    // ---- Components --------------------------------------------------
    Scheduler* getScheduler() const { return m_scheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return m_actionManager; }
    void setActionManager(ActionManager* manager);
    TouchDispatcher* getTouchDispatcher() const;

    // Called after each scene visit (overlays such as the stats node are
    // visited here, after the scene). Null removes.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return m_notificationNode; }

private:
    Director();
    ~Director();
    void frame(float dt);
    void updateFrameRate(float dt);

    Scheduler* m_scheduler = nullptr;
    ActionManager* m_actionManager = nullptr;
    GLView* m_view = nullptr;
    RenderContext* m_renderContext = nullptr;
    Node* m_notificationNode = nullptr;

    std::vector<Scene*> m_scenes;  // counted
    Scene* m_runningScene = nullptr;  // counted
    Scene* m_nextScene = nullptr;     // counted
    bool m_sendCleanupToScene = false;

    double m_animationInterval = 1.0 / 60;
    bool m_animating = true;
    bool m_paused = false;
    double m_oldAnimationInterval = 1.0 / 60;
    float m_deltaTime = 0;
    bool m_nextDeltaTimeZero = true;
    float m_maxDeltaTime = 0.5f;
    std::chrono::steady_clock::time_point m_lastUpdate;
    bool m_haveLastUpdate = false;

    unsigned int m_totalFrames = 0;
    unsigned int m_framesThisPeriod = 0;
    float m_accumulated = 0;
    float m_frameRate = 0;
    float m_secondsPerFrame = 0;

    float m_contentScaleFactor = 1.0f;
    static int s_dpi;

    bool m_timingEnabled = false;
    double m_schedulerTime = 0;
    double m_visitTime = 0;

    std::map<int, std::function<void()>> m_purgeHooks;
    int m_nextPurgeKey = 1;
};

}  // namespace engine
