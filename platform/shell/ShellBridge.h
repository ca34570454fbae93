#pragma once
// Everything the runtime asks of the application shell goes through one
// ShellBridge. On a phone that is the Java shell (platform/jni); on desktop
// a stand-in answers from a file of canned answers (platform/shell/desktop).
//
// The bridge only moves calls and answers: fallbacks that depend on what
// the caller wants ("FAIL", empty text, "android_pid") are applied by the
// callers (PlatformTool, TvTessel, getCFUUID), which is why text answers
// come back as a ShellAnswer that tells "answered", "answered null" and
// "no such method" apart.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvel {

struct ShellAnswer {
    enum class Kind {
        Text,         // the shell answered with a text
        Null,         // the method exists but answered null (or threw)
        Unavailable,  // the shell has no such class or method
    };
    Kind kind = Kind::Unavailable;
    std::string text;

    static ShellAnswer of(std::string text) { return {Kind::Text, std::move(text)}; }
    static ShellAnswer null() { return {Kind::Null, {}}; }
    static ShellAnswer unavailable() { return {Kind::Unavailable, {}}; }
    bool hasText() const { return kind == Kind::Text; }
};

// What TvInputBox hands to the shell; the shell applies the fields in this
// order (title, message, text, placeholder, style, keyboard type, text
// alignment, font size), then adds the buttons in order and shows the box.
struct InputBoxRequest {
    std::string title;
    std::string message;
    std::string text;
    std::string placeholder;
    int style = 1;
    int keyboardType = 1;
    int textAlignment = 1;
    int fontSize = 0;
    std::vector<std::pair<std::string, int>> buttons;  // (title, tag)
};

// The platform text-entry dialog used by edit boxes. The numbers pass to
// the shell unchanged; it alone gives them their meaning.
struct EditTextDialogRequest {
    std::string title;  // the prompt
    std::string text;   // initial content
    int inputMode = 6;
    int inputFlag = 4;
    int returnType = 1;
    int maxLength = -1;
};
using EditTextResultCallback = std::function<void(const std::string& text)>;

class ShellBridge {
public:
    virtual ~ShellBridge() = default;

    // The shell's platform actions: a JSON request, a text answer.
    virtual ShellAnswer doPlatformAction(const std::string& json) = 0;
    // 0 hides the progress indicator, 1 shows it, 2 shows it with a
    // background image.
    virtual void showProgress(int style) = 0;
    virtual ShellAnswer getUUID() = 0;
    // The publisher SDK's actions.
    virtual ShellAnswer tesselDoAction(const std::string& name, const std::string& data) = 0;

    virtual void alert(const std::string& title, const std::string& message) = 0;
    virtual void alertWithOneButton(const std::string& title, const std::string& message,
                                    const std::string& button, int tag) = 0;
    virtual void alertWithTwoButton(const std::string& title, const std::string& message,
                                    const std::string& button1, int tag1, const std::string& button2,
                                    int tag2) = 0;
    // The answer comes back later through the shell's script callbacks.
    virtual void showInputBox(const InputBoxRequest& request) = 0;
    // At most one dialog is pending; `onResult` runs on the rendering
    // thread with the entered text. Not called when the dialog cannot be
    // shown or is dismissed.
    virtual void showEditTextDialog(const EditTextDialogRequest& request, EditTextResultCallback onResult) = 0;

    // Video widgets, addressed by the index createVideoWidget returned
    // (−1: no video support). Playback events come back through
    // HostEntryPoints::videoEvent.
    virtual int createVideoWidget() = 0;
    virtual void removeVideoWidget(int index) = 0;
    // sourceType: 0 a file, 1 a URL.
    virtual void setVideoUrl(int index, int sourceType, const std::string& source) = 0;
    virtual void setVideoRect(int index, int left, int top, int width, int height) = 0;
    virtual void startVideo(int index) = 0;
    virtual void pauseVideo(int index) = 0;
    virtual void resumeVideo(int index) = 0;
    virtual void stopVideo(int index) = 0;
    virtual void seekVideoTo(int index, int milliseconds) = 0;
    virtual void setVideoVisible(int index, bool visible) = 0;
    virtual void setVideoKeepRatioEnabled(int index, bool enabled) = 0;
};

// The bridge in use. Never null: until a backend is installed (JNI_OnLoad
// installs the Java one, the desktop runner its own) a desktop stand-in
// with default answers serves. Safe from any thread; the returned pointer
// keeps the backend alive across a concurrent replacement.
std::shared_ptr<ShellBridge> shellBridge();
void setShellBridge(std::shared_ptr<ShellBridge> bridge);

}  // namespace corvel
