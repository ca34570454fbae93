#pragma once
// What the shell's native entry points reach in the rest of the runtime.
//
// The JNI entries (and the desktop shell) only translate arguments and log;
// every effect goes through these hooks, which the host wires to the script
// engine, the director, the scheduler and the settings store at start-up.
// An unset hook makes its entry a logged no-op.
//
// Threads: executeGlobalFunction is always run through
// performOnRenderingThread; every other hook is called on the thread the
// shell called from, which must be the rendering thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvel {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchPoint {
    int id = 0;
    float x = 0;  // frame pixels, origin at the top left
    float y = 0;
};

// Network types handed to AppInformation::setNetworkType (script constants
// APP_NETWORK_NO, APP_NETWORK_WIFI, APP_NETWORK_3G).
constexpr int kNetworkNone = 1;
constexpr int kNetworkWifi = 2;
constexpr int kNetworkMobile = 3;

struct HostEntryPoints {
    // Script engine: executeFunctionByHandler(handler, 0).
    std::function<void(int handler)> executeFunctionByHandler;
    // Push the text, then executeFunctionByHandler(handler, 1).
    std::function<void(int handler, const std::string& text)> executeFunctionByHandlerWithString;
    // The script engine's executeGlobalFunction(name); runs on the
    // rendering thread (queued by the caller).
    std::function<void(const std::string& name)> executeGlobalFunction;
    std::function<void(const std::string& name, const std::string& argument)> executeGlobalFunctionWithString;
    // The scheduler's perform-on-rendering-thread queue (any thread).
    std::function<void(std::function<void()>)> performOnRenderingThread;

    // SDK events from the shell. Unset: tavrin::tesselSendMessage.
    std::function<void(int eventId, const std::string& data)> tesselSendMessage;
    // Director::purgeCachedData.
    std::function<void()> purgeCachedData;
    // AppInformation::setNetworkType (kNetwork*).
    std::function<void(int type)> setNetworkType;

    // The renderer: first start runs the launch sequence, a later call the
    // GL context re-creation.
    std::function<void(int width, int height)> rendererInit;
    std::function<void()> render;
    std::function<void(TouchPhase phase, const std::vector<TouchPoint>& touches)> touches;
    std::function<void()> pause;
    std::function<void()> resume;

    // Video widget playback events (index, event 0..4).
    std::function<void(int index, int event)> videoEvent;

    // Script pairs held by the SDK bridge: call
    // executeTvLuaActionFuncWithNumberAndString(target, function, number,
    // text) and release a pair that is no longer held.
    std::function<void(int target, int function, double number, const std::string& text)>
        callScriptPairWithNumberAndString;
    std::function<void(int target, int function)> releaseScriptPair;

    // getRealFileName(name, type) of the script loader.
    std::function<std::string(const std::string& name, const std::string& type)> realFileName;
};

// Replaces all hooks at once. Safe from any thread; callers hold on to the
// set they read, so a replacement never tears a call in progress.
void setHostEntryPoints(HostEntryPoints hooks);
std::shared_ptr<const HostEntryPoints> hostEntryPoints();

// "wifi" → kNetworkWifi, "mobile" → kNetworkMobile, anything else
// (including an empty text) → kNetworkNone.
int networkTypeForStatus(const std::string& status);
// Applies networkTypeForStatus through setNetworkType.
void updateNetworkStatus(const std::string& status);

// An SDK event for the script side: the tesselSendMessage hook, or the SDK
// bridge's own tavrin::tesselSendMessage when the hook is unset.
void deliverTesselMessage(int eventId, const std::string& data);

// The hand-over variant used by nativeExecuteGlobalFunction: logs and
// queues the call to the rendering thread (any thread).
void queueGlobalFunction(const std::string& name);

}  // namespace corvel
