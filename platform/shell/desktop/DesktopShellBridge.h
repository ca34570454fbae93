#pragma once
// The desktop stand-in for the Java shell (`corvel run --shell FILE`).
//
// Answers come from a JSON object; every member is optional:
//
//   {
//     "platform_actions": { "<action>": <answer>, ... },
//     "sdk_actions":      { "<action name>": <answer>, ...,
//                           "isMethodSupported": <answer> | { "<method>": <answer>, ... } },
//     "sdk_events":       { "<action name>": [ { "id": 3, "data": <text or JSON> }, ... ] },
//     "device_id":        "<text>",          // getDeviceId
//     "device_info":      { ... } | "<text>", // getDeviceInfo
//     "channel_info":     { ... } | "<text>", // getChannelInfo
//     "external_storage_path": "<dir>",
//     "uuid":             "<text>",
//     "edit_text":        "<text>" | [ "<text>", ... ],
//     "video_completes":  true
//   }
//
// An answer that is a string is the answer's text; null stands for a shell
// that answers null; anything else is answered with its JSON text.
//
// Defaults: unknown platform actions answer "FAIL" (BasePlatformToolShowLoading
// answers "" and BasePlatformToolGetExternalStoragePath the configured path,
// "" when none); unknown SDK actions answer "" and isMethodSupported "0";
// device and channel information describe this machine as a generic device
// on channel "10102" ("Norwintw"); the UUID is "corvel-desktop-uuid".
//
// Events listed under "sdk_events" follow the named SDK action, queued to
// the rendering thread, as the Java shell's asynchronous answers would.
// Each edit-text dialog takes the next "edit_text" answer (none left: the
// dialog is dismissed). A started video reports "playing" and then
// "completed" unless "video_completes" is false.
//
// Alerts and input boxes are printed (title and text) to standard output.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell/ShellBridge.h"

namespace corvel {

class DesktopShellBridge : public ShellBridge {
public:
    // Largest answers file read.
    static constexpr uint64_t kMaxAnswersFileSize = 4u * 1024 * 1024;

    DesktopShellBridge();  // all defaults

    // Null (and `error` set) when the text is not a JSON object or a member
    // has the wrong shape.
    static std::shared_ptr<DesktopShellBridge> fromJsonText(const std::string& json, std::string& error);
    static std::shared_ptr<DesktopShellBridge> fromFile(const std::string& path, std::string& error);

    // Where printed lines go (one line each, no line feed); stdout by default.
    using PrintSink = std::function<void(const std::string& line)>;
    void setPrintSink(PrintSink sink);

    // The last showProgress style (0 hidden) and the last loading style
    // asked for through BasePlatformToolShowLoading.
    int progressStyle() const;
    int loadingStyle() const;

    ShellAnswer doPlatformAction(const std::string& json) override;
    void showProgress(int style) override;
    ShellAnswer getUUID() override;
    ShellAnswer tesselDoAction(const std::string& name, const std::string& data) override;

    void alert(const std::string& title, const std::string& message) override;
    void alertWithOneButton(const std::string& title, const std::string& message, const std::string& button,
                            int tag) override;
    void alertWithTwoButton(const std::string& title, const std::string& message, const std::string& button1,
                            int tag1, const std::string& button2, int tag2) override;
    void showInputBox(const InputBoxRequest& request) override;
    void showEditTextDialog(const EditTextDialogRequest& request, EditTextResultCallback onResult) override;

    int createVideoWidget() override;
    void removeVideoWidget(int index) override {}
    void setVideoUrl(int index, int sourceType, const std::string& source) override {}
    void setVideoRect(int index, int left, int top, int width, int height) override {}
    void startVideo(int index) override;
    void pauseVideo(int index) override {}
    void resumeVideo(int index) override {}
    void stopVideo(int index) override {}
    void seekVideoTo(int index, int milliseconds) override {}
    void setVideoVisible(int index, bool visible) override {}
    void setVideoKeepRatioEnabled(int index, bool enabled) override {}

    // The default getDeviceInfo / getChannelInfo answers.
    static std::string defaultDeviceInfo(const std::string& deviceId);
    static std::string defaultChannelInfo();

private:
    struct SdkEvent {
        int id;
        std::string data;
    };

    void print(const std::string& line);
    static void runOnRenderingThread(std::function<void()> task);

    mutable std::mutex m_mutex;
    PrintSink m_printSink;
    std::map<std::string, ShellAnswer> m_platformActions;
    std::map<std::string, ShellAnswer> m_sdkActions;
    std::map<std::string, ShellAnswer> m_methodSupport;
    std::map<std::string, std::vector<SdkEvent>> m_sdkEvents;
    ShellAnswer m_deviceId;
    ShellAnswer m_deviceInfo;
    ShellAnswer m_channelInfo;
    std::string m_externalStoragePath;
    ShellAnswer m_uuid;
    std::deque<std::string> m_editTexts;
    bool m_videoCompletes = true;
    int m_nextVideoIndex = 0;
    int m_progressStyle = 0;
    int m_loadingStyle = 0;
};

}  // namespace corvel
