/*
 * Connects the shell's native calls to the running engine. runtimeEntryPoints builds a table of
 * small functions that look up the script engine, director or game at the time of each call and
 * keep no pointers, so the table can be installed before those objects exist. rendererInit either
 * starts the game or, when the director already has a view, rebuilds the graphics objects. The
 * start options are held in one process-wide object, which has to be set before the first
 * rendererInit to have an effect.
 */
#include "app/launch/RuntimeEntryPoints.h"

#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/renderer/GLContextRecovery.h"
#include "engine/renderer/GLViewShellContext.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/script/ScriptEngine.h"
#include "engine/touch/TouchDispatcher.h"
#include "host/bridge/TvLuaEngine.h"
#include "app/launch/AppDelegate.h"
#include "app/launch/StartGame.h"
#include "host/PlatformTool.h"
#include "platform/shell/VideoEvents.h"
#include "settings/AppInformation.h"

namespace corvel {

namespace {

// As a target this value means that there is none, so releaseScriptPair has nothing to unregister
// for it.
constexpr int kNoTarget = 1000;

std::vector<engine::TouchInput> toEngineTouches(const std::vector<TouchPoint>& touches) {
    std::vector<engine::TouchInput> out;
    out.reserve(touches.size());
    for (const TouchPoint& t : touches) out.push_back({static_cast<intptr_t>(t.id), t.x, t.y});
    return out;
}

// Created on first use and then shared, so what setRendererStartOptions stores is what
// rendererInit reads.
StartOptions& rendererStartOptions() {
    static auto* options = new StartOptions();  // lives for the process
    return *options;
}

}  // namespace

void setRendererStartOptions(StartOptions options) { rendererStartOptions() = std::move(options); }

void rendererInit(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    // A view is already present once a launch has run, so this call means that the surface came
    // back with a new context. The game is not started again; only its graphics objects are
    // remade.
    if (director->getOpenGLView()) {
        PlatformTool::doAction("{\"action\":\"BasePlatformToolShowLoading\",\"style\":1}");
        // The cached state describes the old context, so it is dropped before shaders and textures
        // are created in the new one.
        engine::invalidateGLStateCache();
        engine::reloadDefaultShaders();
        engine::reloadAllTextures();
        // Observers rebuild their own GL objects before the defaults are set.
        engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
        engine::resetGLDefaults();
        PlatformTool::doAction("{\"action\":\"BasePlatformToolShowLoading\",\"style\":0}");
        return;
    }
    // Works on a copy, so the view created here is not written into the shared options.
    StartOptions options = rendererStartOptions();
    options.glView = engine::GLViewShellContext::create(width, height);
    startGame(options);
}

HostEntryPoints runtimeEntryPoints() {
    HostEntryPoints hooks;
    hooks.executeFunctionByHandler = [](int handler) {
        // The second argument is the number of values already pushed for the handler, here none.
        // Without a current engine the call is dropped.
        if (auto* engine = engine::ScriptEngine::current()) engine->executeFunctionByHandler(handler, 0);
    };
    hooks.executeFunctionByHandlerWithString = [](int handler, const std::string& text) {
        if (auto* engine = engine::ScriptEngine::current()) {
            // The text has to be on the script stack before the call, which is told to expect one
            // argument.
            engine->pushString(text);
            engine->executeFunctionByHandler(handler, 1);
        }
    };
    hooks.executeGlobalFunction = [](const std::string& name) {
        if (auto* engine = engine::ScriptEngine::current()) engine->executeGlobalFunction(name);
    };
    hooks.executeGlobalFunctionWithString = [](const std::string& name, const std::string& argument) {
        if (auto* lua = tavrin::TvLuaEngine::current())
            lua->executeGlobalFunctionWithString(name.c_str(), argument.c_str());
    };
    hooks.performOnRenderingThread = [](std::function<void()> function) {
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(function));
    };
    hooks.purgeCachedData = [] { engine::Director::getInstance()->purgeCachedData(); };
    hooks.setNetworkType = [](int type) { AppInformation::getInstance()->setNetworkType(type); };
    hooks.rendererInit = &rendererInit;
    hooks.render = [] { engine::Director::getInstance()->mainLoop(); };
    hooks.touches = [](TouchPhase phase, const std::vector<TouchPoint>& points) {
        engine::TouchDispatcher* dispatcher = engine::TouchDispatcher::getInstance();
        // The points are converted once, ahead of the switch, so all four phases hand over the
        // same form in the same order.
        std::vector<engine::TouchInput> touches = toEngineTouches(points);
        switch (phase) {
            case TouchPhase::Began: dispatcher->handleTouchesBegin(touches); break;
            case TouchPhase::Moved: dispatcher->handleTouchesMove(touches); break;
            case TouchPhase::Ended: dispatcher->handleTouchesEnd(touches); break;
            case TouchPhase::Cancelled: dispatcher->handleTouchesCancel(touches); break;
        }
    };
    hooks.pause = [] {
        // Before startGame has created the game there is nothing to pause, and the call does
        // nothing. The resume hook follows the same rule.
        if (AppDelegate* game = runningGame()) game->applicationDidEnterBackground();
    };
    hooks.resume = [] {
        if (AppDelegate* game = runningGame()) game->applicationWillEnterForeground();
    };
    hooks.callScriptPairWithNumberAndString = [](int target, int function, double number, const std::string& text) {
        // The number is narrowed to float, which holds whole numbers exactly only up to 16777216;
        // 16777217 arrives as 16777216.
        if (auto* lua = tavrin::TvLuaEngine::current())
            lua->executeTvLuaActionFuncWithNumberAndString(target, function, static_cast<float>(number), text.c_str());
    };
    hooks.releaseScriptPair = [](int target, int function) {
        auto* lua = tavrin::TvLuaEngine::current();
        if (!lua) return;
        // Function and target are released independently: 0 stands for no function and kNoTarget
        // for no target, so a pair with only one of them works too.
        if (function != 0) lua->unRegisterTvFunction(function);
        if (target != kNoTarget) lua->unRegisterTvFunctionTarget(target);
    };
    hooks.videoEvent = &deliverVideoEvent;
    hooks.realFileName = [](const std::string& name, const std::string& type) {
        return AppInformation::getInstance()->getRealFileName(name, type);
    };
    return hooks;
}

void installRuntimeEntryPoints() {
    // Only two hooks are tested. If both are empty the whole table is replaced, including any
    // other hook set earlier.
    auto current = hostEntryPoints();
    // A shell that wired its own hooks (or a test recording them) keeps them.
    if (current->rendererInit || current->executeFunctionByHandler) return;
    setHostEntryPoints(runtimeEntryPoints());
}

}  // namespace corvel
