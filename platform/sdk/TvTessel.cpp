/*
 * Carries named actions to the shell and events back to scripts. The TvTessel methods are thin
 * wrappers that pass a fixed action name to tesselDoAction, which returns the shell's text or "".
 * In the other direction tesselSendMessage hands an event to the singleton, whose onCall invokes
 * the script pair stored by setLuaCallback. Events that arrive before a pair is set are dropped,
 * not queued.
 */
#include "platform/sdk/TvTessel.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "platform/shell/HostCallbacks.h"
#include "platform/shell/ShellBridge.h"

namespace tavrin {

std::string tesselDoAction(const char* actionName, const char* actionData) {
    const char* name = actionName ? actionName : "";
    const char* data = actionData ? actionData : "";
    engine::log("tesselDoAction, actionName = %s, actionData = %s", name, data);
    corvel::ShellAnswer answer = corvel::shellBridge()->tesselDoAction(name, data);
    switch (answer.kind) {
    case corvel::ShellAnswer::Kind::Text:
        engine::log("tessel ret = %s", answer.text.c_str());
        return answer.text;
    case corvel::ShellAnswer::Kind::Null:
        engine::log("tessel ret is null");
        return "";
    // Also ends in "", but unlike a null answer it leaves no result line in the log.
    case corvel::ShellAnswer::Kind::Unavailable:
        break;
    }
    return "";
}

void tesselSendMessage(int eventId, const std::string& data) {
    engine::log("tesselSendMessage, evtID=%d, evtData=%s", eventId, data.c_str());
    TvTessel::getInstance()->onCall(eventId, data);
}

TvTessel* TvTessel::getInstance() {
    static TvTessel* instance = new TvTessel();
    return instance;
}

void TvTessel::init() { tesselDoAction("init", nullptr); }
void TvTessel::login() { tesselDoAction("login", nullptr); }
void TvTessel::logout() { tesselDoAction("logout", nullptr); }
void TvTessel::switchUser() { tesselDoAction("switchUser", nullptr); }
void TvTessel::openForum() { tesselDoAction("openForum", nullptr); }
void TvTessel::openUserCenter() { tesselDoAction("openUserCenter", nullptr); }
void TvTessel::exitPop() { tesselDoAction("exitPop", nullptr); }
void TvTessel::sendUserInfo(const std::string& json) { tesselDoAction("sendUserInfo", json.c_str()); }
void TvTessel::share(const std::string& json) { tesselDoAction("share", json.c_str()); }
void TvTessel::loadUrl(const std::string& url) { tesselDoAction("loadUrl", url.c_str()); }
std::string TvTessel::getDeviceId() { return tesselDoAction("getDeviceId", nullptr); }
std::string TvTessel::getDeviceInfo() { return tesselDoAction("getDeviceInfo", nullptr); }
std::string TvTessel::getChannelInfo() { return tesselDoAction("getChannelInfo", nullptr); }

bool TvTessel::isMethodSupported(const std::string& name) {
    std::string answer = tesselDoAction("isMethodSupported", name.c_str());
    // Decimal integer prefix, as atoi reads it; no digits reads as 0.
    long value = std::strtol(answer.c_str(), nullptr, 10);
    // "1" and "12abc" count as supported; "", "0", "-1" and "true" do not.
    return value > 0;
}

void TvTessel::setLuaCallback(int target, int function) {
    int oldTarget = m_nTarget;
    int oldFunction = m_nFunction;
    m_nTarget = target;
    m_nFunction = function;
    // Setting the same pair again must not release it, because it is still in use. With (1000, 5)
    // held, setting (1000, 5) releases nothing, while (1000, 6) or function 0 releases (1000, 5).
    // The new pair is already stored when the release hook runs.
    if (oldFunction != 0 && (oldTarget != target || oldFunction != function)) {
        auto hooks = corvel::hostEntryPoints();
        if (hooks->releaseScriptPair) hooks->releaseScriptPair(oldTarget, oldFunction);
    }
}

void TvTessel::onCall(int eventId, const std::string& data) {
    if (m_nFunction == 0) return;
    auto hooks = corvel::hostEntryPoints();
    if (hooks->callScriptPairWithNumberAndString) {
        // The event id travels as a double, which holds every 32-bit int exactly.
        hooks->callScriptPairWithNumberAndString(m_nTarget, m_nFunction, static_cast<double>(eventId), data);
    }
}

}  // namespace tavrin
