/*
 * Carries engine requests to static methods of the Java shell and, for the input box, to an object
 * built on the spot. Each call resolves its method, turns C++ text into Java strings inside a
 * LocalFrame, makes the call and then clears a Java exception before doing anything else with JNI.
 * Text results pass through stringAnswer, and calls taking only integers or flags go through
 * callStaticVoid. The edit-text dialog is the asynchronous case: its callback waits in a
 * mutex-guarded slot until deliverEditTextDialogResult takes it out.
 */
#include "platform/jni/JniShellBridge.h"

#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>
#endif

#include "engine/base/Log.h"
#include "platform/jni/JniHelper.h"
#include "platform/jni/ShellClasses.h"
#include "platform/shell/HostCallbacks.h"

namespace corvel::jni {

namespace {

// Turns the result of an object call into an answer: a thrown exception or a Java null gives
// null(), while an empty string still counts as text.
ShellAnswer stringAnswer(JNIEnv* env, jobject result) {
    // This has to come first, because most JNI functions must not be called while an exception is
    // pending, and the result means nothing after a throw.
    if (clearException(env)) return ShellAnswer::null();
    if (!result) return ShellAnswer::null();
    std::string text = toUtf8(env, static_cast<jstring>(result));
    env->DeleteLocalRef(result);
    return ShellAnswer::of(std::move(text));
}

// Static void method taking only ints, the video helper's shape.
template <class... Ints>
void callStaticVoid(const char* className, const char* method, const char* signature, Ints... args) {
    // The arguments travel through C varargs, so the compiler does not check them against the
    // signature. Callers cast each one to jint or jboolean to match it.
    MethodInfo info;
    if (!getStaticMethodInfo(info, className, method, signature)) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, args...);
    // An exception left pending would break the next JNI call on this thread, so it is cleared
    // even though the caller learns nothing of it.
    clearException(info.env);
}

void logButtonTitle(const std::string& title) {
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, "main", "\n\n%s\n\n", title.c_str());
#else
    engine::log("\n\n%s\n\n", title.c_str());
#endif
}

// Guards the slot below. It is held only while the callback is stored, taken or cleared, not
// during the Java call or the callback itself, so either may open another dialog without deadlock.
std::mutex g_editTextMutex;
EditTextResultCallback& pendingEditText() {
    // Allocated once and never deleted, so no destructor runs at process exit while another thread
    // may still reach the slot.
    static auto* callback = new EditTextResultCallback();
    return *callback;
}

}  // namespace

// A failed lookup gives unavailable(), which keeps "the shell has no such method" apart from
// null(), the answer when the method ran but threw or returned null.
ShellAnswer JniShellBridge::doPlatformAction(const std::string& json) {
    MethodInfo info;
    if (!getStaticMethodInfo(info, kCorvelClass, "doPlatformAction", kStringToString)) {
        return ShellAnswer::unavailable();
    }
    // Declared before any string is made, so its destructor frees them on return. By then
    // stringAnswer has copied the text into a std::string that outlives the frame.
    LocalFrame frame(info.env);
    jstring request = toJString(info.env, json);
    jobject result = info.env->CallStaticObjectMethod(info.classID, info.methodID, request);
    return stringAnswer(info.env, result);
}

void JniShellBridge::showProgress(int style) {
    callStaticVoid(kCorvelClass, "showProgress", kIntSetter, static_cast<jint>(style));
}

ShellAnswer JniShellBridge::getUUID() {
    MethodInfo info;
    if (!getStaticMethodInfo(info, kUUIDClass, "getUUID", "()Ljava/lang/String;")) return ShellAnswer::unavailable();
    LocalFrame frame(info.env);
    jobject result = info.env->CallStaticObjectMethod(info.classID, info.methodID);
    return stringAnswer(info.env, result);
}

ShellAnswer JniShellBridge::tesselDoAction(const std::string& name, const std::string& data) {
    MethodInfo info;
    // The signature has to match the Java declaration exactly, return type included; any
    // difference makes the lookup fail as if the method were missing.
    if (!getStaticMethodInfo(info, kTesselClass, "doAction",
                             "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;")) {
        return ShellAnswer::unavailable();
    }
    LocalFrame frame(info.env);
    jstring javaName = toJString(info.env, name);
    jstring javaData = toJString(info.env, data);
    jobject result = info.env->CallStaticObjectMethod(info.classID, info.methodID, javaName, javaData);
    return stringAnswer(info.env, result);
}

void JniShellBridge::alert(const std::string& title, const std::string& message) {
    MethodInfo info;
    if (!getStaticMethodInfo(info, kAlertViewClass, "alert", "(Ljava/lang/String;Ljava/lang/String;)V")) return;
    // The frame also owns the strings created inside the argument list below, which have no
    // variable through which they could be deleted.
    LocalFrame frame(info.env);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, toJString(info.env, title),
                                   toJString(info.env, message));
    clearException(info.env);
}

void JniShellBridge::alertWithOneButton(const std::string& title, const std::string& message,
                                        const std::string& button, int tag) {
    MethodInfo info;
    if (!getStaticMethodInfo(info, kAlertViewClass, "alertWithOneButton",
                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V")) {
        return;
    }
    LocalFrame frame(info.env);
    // The tag goes over as a plain int next to the button text; nothing is returned here, so this
    // call does not wait for a button choice.
    info.env->CallStaticVoidMethod(info.classID, info.methodID, toJString(info.env, title),
                                   toJString(info.env, message), toJString(info.env, button),
                                   static_cast<jint>(tag));
    clearException(info.env);
}

void JniShellBridge::alertWithTwoButton(const std::string& title, const std::string& message,
                                        const std::string& button1, int tag1, const std::string& button2,
                                        int tag2) {
    MethodInfo info;
    if (!getStaticMethodInfo(info, kAlertViewClass, "alertWithTwoButton",
                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;I)V")) {
        return;
    }
    LocalFrame frame(info.env);
    // Each button's text is followed directly by its own tag. The order must follow the signature,
    // since varargs would let a swapped pair compile.
    info.env->CallStaticVoidMethod(info.classID, info.methodID, toJString(info.env, title),
                                   toJString(info.env, message), toJString(info.env, button1),
                                   static_cast<jint>(tag1), toJString(info.env, button2), static_cast<jint>(tag2));
    clearException(info.env);
}

// Builds the box step by step: construct it, set its texts and numbers, add the buttons in list
// order, then show it. The class and environment found with the constructor serve all later
// lookups.
void JniShellBridge::showInputBox(const InputBoxRequest& request) {
    MethodInfo constructor;
    if (!getMethodInfo(constructor, kInputBoxClass, "<init>", "()V")) return;
    JNIEnv* env = constructor.env;
    LocalFrame frame(env);
    jobject box = env->NewObject(constructor.classID, constructor.methodID);
    // A throwing constructor leaves no usable object, so nothing is configured or shown.
    if (clearException(env) || !box) return;

    // Stops at the first missing setter or exception: a half-configured box
    // is not shown.
    auto call = [&](const char* name, const char* signature, auto... args) {
        jmethodID id = env->GetMethodID(constructor.classID, name, signature);
        if (!id) {
            // A failed GetMethodID leaves a NoSuchMethodError pending, which must go before the
            // next JNI call.
            env->ExceptionClear();
            return false;
        }
        env->CallVoidMethod(box, id, args...);
        return !clearException(env);
    };
    auto setText = [&](const char* name, const std::string& value) {
        // Frees each text right after its setter, so the number of live references does not grow
        // with the number of setters. The box belongs to the outer frame and stays valid.
        LocalFrame inner(env, 4);
        return call(name, kStringSetter, toJString(env, value));
    };
    // The && chain runs left to right and skips every setter after the first failure, leaving ok
    // false for the button loop and for show.
    bool ok = setText("setTitle", request.title) && setText("setMessage", request.message) &&
              setText("setText", request.text) && setText("setPlaceHolder", request.placeholder) &&
              call("setStyle", kIntSetter, static_cast<jint>(request.style)) &&
              call("setKeyboardType", kIntSetter, static_cast<jint>(request.keyboardType)) &&
              call("setTextAlignment", kIntSetter, static_cast<jint>(request.textAlignment)) &&
              call("setFontSize", kIntSetter, static_cast<jint>(request.fontSize));
    for (const auto& button : request.buttons) {
        if (!ok) break;
        logButtonTitle(button.first);
        // One frame per button keeps a long button list from filling the outer frame, whose
        // default capacity is 16.
        LocalFrame inner(env, 4);
        ok = call("addButton", "(Ljava/lang/String;I)V", toJString(env, button.first), static_cast<jint>(button.second));
    }
    if (ok) call("show", "()V");
}

// Only one dialog can be pending: a second request replaces the stored callback, and the earlier
// one is then never called. When the shell lacks the method, onResult is dropped without being
// called and the slot stays as it was.
void JniShellBridge::showEditTextDialog(const EditTextDialogRequest& request, EditTextResultCallback onResult) {
    MethodInfo info;
    if (!getStaticMethodInfo(info, kCorvelClass, "showEditTextDialog",
                             "(Ljava/lang/String;Ljava/lang/String;IIII)V")) {
        engine::log("showEditTextDialog: the shell has no text-entry dialog");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_editTextMutex);
        // Stored before the Java call, because the result may arrive on another thread, or even
        // before that call returns, and would otherwise find the slot empty.
        pendingEditText() = std::move(onResult);
    }
    LocalFrame frame(info.env);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, toJString(info.env, request.title),
                                   toJString(info.env, request.text), static_cast<jint>(request.inputMode),
                                   static_cast<jint>(request.inputFlag), static_cast<jint>(request.returnType),
                                   static_cast<jint>(request.maxLength));
    // A dialog that failed to open will not answer, so its callback is removed and a stray result
    // later finds nothing to call.
    if (clearException(info.env)) {
        std::lock_guard<std::mutex> lock(g_editTextMutex);
        pendingEditText() = nullptr;
    }
}

// Takes the callback out of the slot before running it, so each stored callback is used at most
// once and a second result for the same dialog is only logged.
void deliverEditTextDialogResult(const std::string& text) {
    EditTextResultCallback callback;
    {
        std::lock_guard<std::mutex> lock(g_editTextMutex);
        callback = std::move(pendingEditText());
        // A move alone does not promise an empty source, so the slot is cleared explicitly.
        pendingEditText() = nullptr;
    }
    if (!callback) {
        engine::log("nativeSetEditTextDialogResult: no dialog is open");
        return;
    }
    auto hooks = hostEntryPoints();
    if (hooks->performOnRenderingThread) {
        // The lambda captures copies of the callback and the text because it may run after this
        // function has returned. Without the hook, the callback runs directly on the calling
        // thread.
        hooks->performOnRenderingThread([callback, text] { callback(text); });
    } else {
        callback(text);
    }
}

// Returns the index that the other video calls take, or -1 when the method is missing or throws.
int JniShellBridge::createVideoWidget() {
    MethodInfo info;
    if (!getStaticMethodInfo(info, kVideoHelperClass, "createVideoWidget", "()I")) return -1;
    jint index = info.env->CallStaticIntMethod(info.classID, info.methodID);
    // The returned int is meaningless after an exception, so it is used only once the check finds
    // none.
    return clearException(info.env) ? -1 : index;
}

void JniShellBridge::removeVideoWidget(int index) {
    callStaticVoid(kVideoHelperClass, "removeVideoWidget", kIntSetter, static_cast<jint>(index));
}

// Does not use callStaticVoid because the source string needs a local frame around the call.
void JniShellBridge::setVideoUrl(int index, int sourceType, const std::string& source) {
    MethodInfo info;
    if (!getStaticMethodInfo(info, kVideoHelperClass, "setVideoUrl", "(IILjava/lang/String;)V")) return;
    LocalFrame frame(info.env);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jint>(index),
                                   static_cast<jint>(sourceType), toJString(info.env, source));
    clearException(info.env);
}

// Passes position and size, not two corners: left, top, width, height, in the order the five ints
// have in the signature.
void JniShellBridge::setVideoRect(int index, int left, int top, int width, int height) {
    callStaticVoid(kVideoHelperClass, "setVideoRect", "(IIIII)V", static_cast<jint>(index), static_cast<jint>(left),
                   static_cast<jint>(top), static_cast<jint>(width), static_cast<jint>(height));
}

void JniShellBridge::startVideo(int index) {
    callStaticVoid(kVideoHelperClass, "startVideo", kIntSetter, static_cast<jint>(index));
}

void JniShellBridge::pauseVideo(int index) {
    callStaticVoid(kVideoHelperClass, "pauseVideo", kIntSetter, static_cast<jint>(index));
}

void JniShellBridge::resumeVideo(int index) {
    callStaticVoid(kVideoHelperClass, "resumeVideo", kIntSetter, static_cast<jint>(index));
}

void JniShellBridge::stopVideo(int index) {
    callStaticVoid(kVideoHelperClass, "stopVideo", kIntSetter, static_cast<jint>(index));
}

void JniShellBridge::seekVideoTo(int index, int milliseconds) {
    callStaticVoid(kVideoHelperClass, "seekVideoTo", "(II)V", static_cast<jint>(index),
                   static_cast<jint>(milliseconds));
}

void JniShellBridge::setVideoVisible(int index, bool visible) {
    // A jboolean is promoted to int when passed through varargs, which is how JNI expects a Z
    // argument, so the int helper serves here too.
    callStaticVoid(kVideoHelperClass, "setVideoVisible", "(IZ)V", static_cast<jint>(index),
                   static_cast<jboolean>(visible ? JNI_TRUE : JNI_FALSE));
}

void JniShellBridge::setVideoKeepRatioEnabled(int index, bool enabled) {
    callStaticVoid(kVideoHelperClass, "setVideoKeepRatioEnabled", "(IZ)V", static_cast<jint>(index),
                   static_cast<jboolean>(enabled ? JNI_TRUE : JNI_FALSE));
}

}  // namespace corvel::jni
