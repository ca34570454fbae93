#pragma once
// The Java shell behind ShellBridge. Every call looks the method up by
// class path and signature; a missing class or method, a null answer or an
// exception thrown by the shell becomes the answer kinds the callers turn
// into their fallbacks. Usable from any thread (attaches it).

#include "platform/shell/ShellBridge.h"

namespace corvel::jni {

class JniShellBridge : public ShellBridge {
public:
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
    void removeVideoWidget(int index) override;
    void setVideoUrl(int index, int sourceType, const std::string& source) override;
    void setVideoRect(int index, int left, int top, int width, int height) override;
    void startVideo(int index) override;
    void pauseVideo(int index) override;
    void resumeVideo(int index) override;
    void stopVideo(int index) override;
    void seekVideoTo(int index, int milliseconds) override;
    void setVideoVisible(int index, bool visible) override;
    void setVideoKeepRatioEnabled(int index, bool enabled) override;
};

// The shell's answer to the pending edit-text dialog (the dialog's native
// result entry). Ignored when no dialog is pending.
void deliverEditTextDialogResult(const std::string& text);

}  // namespace corvel::jni
