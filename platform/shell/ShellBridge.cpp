/*
 * Keeps the one shell bridge of the process behind a mutex and hands out shared pointers to it.
 */
#include "platform/shell/ShellBridge.h"

#include <mutex>

#include "platform/shell/desktop/DesktopShellBridge.h"

namespace corvel {

namespace {
std::mutex g_bridgeMutex;
std::shared_ptr<ShellBridge>& currentBridge() {
    static auto* bridge = new std::shared_ptr<ShellBridge>();
    return *bridge;
}
}  // namespace

std::shared_ptr<ShellBridge> shellBridge() {
    std::lock_guard<std::mutex> lock(g_bridgeMutex);
    auto& bridge = currentBridge();
    if (!bridge) bridge = std::make_shared<DesktopShellBridge>();
    return bridge;
}

void setShellBridge(std::shared_ptr<ShellBridge> bridge) {
    std::shared_ptr<ShellBridge> old;
    {
        std::lock_guard<std::mutex> lock(g_bridgeMutex);
        old = std::move(currentBridge());
        currentBridge() = std::move(bridge);
    }
    // `old` dies here, outside the lock: a backend's destructor may call back.
}

}  // namespace corvel
