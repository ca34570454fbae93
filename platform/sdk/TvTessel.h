#pragma once
// The publisher SDK bridge: every action is a named call into the shell's
// TvTessel class; asynchronous SDK events come back through
// tesselSendMessage and reach the script pair set with setLuaCallback.

#include <string>

#include "engine/script/ScriptType.h"

namespace tavrin {

// Logs, calls the shell and returns its answer; "" when the shell has no
// such method or answers null. A null `data` is sent as "".
std::string tesselDoAction(const char* actionName, const char* actionData);
// An SDK event from the shell (rendering thread).
void tesselSendMessage(int eventId, const std::string& data);

class TvTessel {
public:
    CORVEL_SCRIPT_CLASS("TvTessel");
    static TvTessel* getInstance();

    void init();
    void login();
    void logout();
    void switchUser();
    void openForum();
    void openUserCenter();
    void exitPop();
    void sendUserInfo(const std::string& json);
    void share(const std::string& json);
    void loadUrl(const std::string& url);
    std::string getDeviceId();
    std::string getDeviceInfo();
    std::string getChannelInfo();
    // True when the shell's answer, read as a decimal integer, is above 0.
    bool isMethodSupported(const std::string& name);

    // Nothing to do on this platform.
    void trackEvent(const std::string& event) {}
    void trackEventDetail(const std::string& event, const std::string& detail) {}
    void showAD(const std::string& placement) {}

    // Replaces the held script pair (the old one is released). Function 0
    // means none.
    void setLuaCallback(int target, int function);
    // Calls the held pair with (eventId, data) when there is one.
    void onCall(int eventId, const std::string& data);

    bool hasLuaCallback() const { return m_nFunction != 0; }

private:
    TvTessel() = default;  // lives for the process
    int m_nTarget = 1000;
    int m_nFunction = 0;
};

}  // namespace tavrin
