/*
 * Holds the current set of host hooks and sends shell events through it. Each sender takes a
 * shared snapshot of the set, tests the hook it needs and then either calls it or falls back to a
 * log line or the SDK bridge.
 */
#include "platform/shell/HostCallbacks.h"

#include <mutex>

#include "engine/base/Log.h"
#include "platform/sdk/TvTessel.h"

namespace corvel {

namespace {
std::mutex g_hooksMutex;
// Never deleted, so threads still running at exit can read it. It starts with an empty set, so a
// snapshot can be used before the host installs its hooks.
std::shared_ptr<const HostEntryPoints>& currentHooks() {
    static auto* hooks = new std::shared_ptr<const HostEntryPoints>(std::make_shared<HostEntryPoints>());
    return *hooks;
}
}  // namespace

void setHostEntryPoints(HostEntryPoints hooks) {
    auto next = std::make_shared<const HostEntryPoints>(std::move(hooks));
    // Declared outside the locked block so the old set dies after the unlock: destroying what its
    // hooks captured may run code that calls hostEntryPoints, which would deadlock on this mutex.
    std::shared_ptr<const HostEntryPoints> old;
    {
        std::lock_guard<std::mutex> lock(g_hooksMutex);
        old = std::move(currentHooks());
        currentHooks() = std::move(next);
    }
}

std::shared_ptr<const HostEntryPoints> hostEntryPoints() {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    return currentHooks();
}

int networkTypeForStatus(const std::string& status) {
    if (status == "wifi") return kNetworkWifi;
    if (status == "mobile") return kNetworkMobile;
    return kNetworkNone;
}

void updateNetworkStatus(const std::string& status) {
    int type = networkTypeForStatus(status);
    auto hooks = hostEntryPoints();
    if (hooks->setNetworkType) {
        hooks->setNetworkType(type);
    } else {
        engine::log("updateNetworkStatus: no settings store to take network type %d", type);
    }
}

void deliverTesselMessage(int eventId, const std::string& data) {
    auto hooks = hostEntryPoints();
    if (hooks->tesselSendMessage) {
        hooks->tesselSendMessage(eventId, data);
    } else {
        tavrin::tesselSendMessage(eventId, data);
    }
}

void queueGlobalFunction(const std::string& name) {
    auto hooks = hostEntryPoints();
    if (!hooks->performOnRenderingThread) {
        // Running it here could put script code on a worker thread.
        engine::log("nativeExecuteGlobalFunction: no rendering-thread queue, %s dropped", name.c_str());
        return;
    }
    // The name is copied because the caller's string may be gone when the task runs. The hooks are
    // read again there, so a set installed meanwhile is the one used.
    hooks->performOnRenderingThread([name] {
        engine::log("executeGlobalFunctionWithString");
        auto current = hostEntryPoints();
        if (current->executeGlobalFunction) current->executeGlobalFunction(name);
    });
}

}  // namespace corvel
