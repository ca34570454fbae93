// Native methods of the shell class com.tavrin.corvel.corvel.

#include "com_tavrin_corvel_corvel.h"

#include "engine/base/Log.h"
#include "platform/jni/JniHelper.h"
#include "platform/jni/JniShellBridge.h"
#include "platform/shell/HostCallbacks.h"

using corvel::hostEntryPoints;
using corvel::jni::toUtf8;

// The Java VM finds this function by its exported name, which spells out the package, class and
// method, so renaming either side alone breaks the call.
JNIEXPORT void JNICALL Java_com_tavrin_corvel_corvel_nativeExecuteFunctionByHandler(JNIEnv*, jclass, jint handler) {
    auto hooks = hostEntryPoints();
    // A hook may be unset, in which case the call is dropped without an error. The other hooks in
    // this file are tested in the same way.
    if (hooks->executeFunctionByHandler) hooks->executeFunctionByHandler(handler);
}

JNIEXPORT void JNICALL Java_com_tavrin_corvel_corvel_nativeExecuteFunctionByHandlerWithString(JNIEnv* env, jclass,
                                                                                              jint handler,
                                                                                              jstring text) {
    // Copies the Java text into a std::string, so the hook needs no JNI environment. A null string
    // arrives as "".
    std::string value = toUtf8(env, text);
    auto hooks = hostEntryPoints();
    if (hooks->executeFunctionByHandlerWithString) hooks->executeFunctionByHandlerWithString(handler, value);
}

// Runs the hook directly, on the thread Java called from, and the hook has finished by the time
// this returns. nativeExecuteGlobalFunction goes through queueGlobalFunction instead.
JNIEXPORT void JNICALL Java_com_tavrin_corvel_corvel_nativeExecuteGlobalFunctionWithString(JNIEnv* env, jclass,
                                                                                           jstring functionName,
                                                                                           jstring argument) {
    std::string name = toUtf8(env, functionName);
    std::string value = toUtf8(env, argument);
    // The Java strings are passed as arguments and not as part of the format, so a '%' in them is
    // printed as it stands.
    engine::log("\n\n========================== functionName =========================\n[%s][%s]\n\n"
                "===================================================\n\n",
                name.c_str(), value.c_str());
    auto hooks = hostEntryPoints();
    if (hooks->executeGlobalFunctionWithString) hooks->executeGlobalFunctionWithString(name, value);
}

JNIEXPORT void JNICALL Java_com_tavrin_corvel_corvel_nativeExecuteGlobalFunction(JNIEnv* env, jclass,
                                                                                 jstring functionName) {
    std::string name = toUtf8(env, functionName);
    engine::log("\n\n========================== nativeExecuteGlobalFunction functionName "
                "=========================\n[%s]\n\n===================================================\n\n",
                name.c_str());
    // Passes the name alone and does not consult the hook table here, unlike the variant with a
    // string argument.
    corvel::queueGlobalFunction(name);
}

JNIEXPORT void JNICALL Java_com_tavrin_corvel_corvel_nativeExecuteFuncTesselCallback(JNIEnv* env, jclass,
                                                                                    jint eventId, jstring data) {
    std::string value = toUtf8(env, data);
    engine::log("tesselSendMessage--->>>>%s", value.c_str());
    // The event id is handed on unchanged, and null data becomes an empty message.
    corvel::deliverTesselMessage(eventId, value);
}

JNIEXPORT void JNICALL Java_com_tavrin_corvel_corvel_nativePurgeCacheData(JNIEnv*, jclass) {
    auto hooks = hostEntryPoints();
    if (hooks->purgeCachedData) hooks->purgeCachedData();
}

JNIEXPORT void JNICALL Java_com_tavrin_corvel_corvel_nativeSetEditTextDialogResult(JNIEnv* env, jclass,
                                                                                  jstring text) {
    // toUtf8 maps null to "", so from here on a null result and an empty answer look the same.
    corvel::jni::deliverEditTextDialogResult(toUtf8(env, text));
}
