#include "app/phone/tests/JvmFixture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "com_tavrin_corvel_CorvelRenderer.h"
#include "com_tavrin_corvel_NetworkConnectivityListener.h"
#include "com_tavrin_corvel_VideoHelper.h"
#include "com_tavrin_corvel_corvel.h"
#include "platform/jni/JniHelper.h"

// The VM uses SIGSEGV for its own purposes (null checks, safepoints).
extern "C" const char* __asan_default_options() {
    // The first option keeps ASan from taking over SIGSEGV, the second lets the VM install its own
    // handler. Without ASan nothing calls this function.
    return "handle_segv=0:allow_user_segv_handler=1";
}

namespace {

jint g_onLoadResult = 0;
// The VM may print from any of its threads, so access to the warning list is locked.
std::mutex g_warningsMutex;
std::vector<std::string> g_warnings;

// Receives the VM's printed output. A va_list can be walked only once, so the search text is
// formatted from a copy and args is kept for the real output. Text beyond 4095 characters is cut
// for the search but still printed in full.
jint JNICALL jvmPrint(FILE* stream, const char* format, va_list args) {
    char line[4096];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    if (n > 0 && std::string(line).find("WARNING") != std::string::npos) {
        std::lock_guard<std::mutex> lock(g_warningsMutex);
        g_warnings.emplace_back(line);
    }
    return std::vfprintf(stream, format, args);
}

// The entries must be in the executable for the VM to find them; naming
// them here pulls their objects out of the static runtime.
// `used` keeps the array (and so the references) in optimised builds.
[[gnu::used]] void* const kEntries[] = {
    reinterpret_cast<void*>(&Java_com_tavrin_corvel_corvel_nativeExecuteFunctionByHandler),
    reinterpret_cast<void*>(&Java_com_tavrin_corvel_NetworkConnectivityListener_nativeUpdateNetworkStatus),
    reinterpret_cast<void*>(&Java_com_tavrin_corvel_VideoHelper_nativeExecuteVideoCallback),
    reinterpret_cast<void*>(&Java_com_tavrin_corvel_CorvelRenderer_nativeInit),
    reinterpret_cast<void*>(&JNI_OnLoad),
};

// vm is null until startJvm has created the VM, and startJvm uses that to tell its first call from
// later ones.
corveltest::Jvm g_jvm;

}  // namespace

// System.loadLibrary("corvel") finds the library built into the executable.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_corvel(JavaVM* vm, void* reserved) {
    // A library linked into the executable has its load entry looked up as JNI_OnLoad_ plus the
    // library name. The library's own return value is saved here because the VM is given another
    // one.
    g_onLoadResult = JNI_OnLoad(vm, reserved);
    return JNI_VERSION_1_8;  // what the VM requires of a built-in library
}

namespace corveltest {

// Only the call that creates the VM uses shellClassDirs; later calls return the same object and
// ignore the argument.
Jvm& startJvm(const std::string& shellClassDirs) {
    if (g_jvm.vm) return g_jvm;
    std::string classPath = std::string("-Djava.class.path=") + CORVEL_JAVA_HARNESS_CLASSES;
    std::vector<JavaVMOption> options(4);
    options[0].optionString = classPath.data();
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    // "vfprintf" is an option name defined by JNI; the function to call is passed in extraInfo,
    // not in the string.
    options[2].optionString = const_cast<char*>("vfprintf");
    options[2].extraInfo = reinterpret_cast<void*>(&jvmPrint);
    options[3].optionString = const_cast<char*>("-Xmx256m");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes the start fail instead of being ignored, so the tests
    // cannot run without the checks they rely on.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&g_jvm.vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        ADD_FAILURE() << "cannot start the Java VM";
        return g_jvm;
    }
    g_jvm.env = env;
    jclass harness = env->FindClass("corveltest/Harness");
    jmethodID open = harness ? env->GetStaticMethodID(harness, "open", "(Ljava/lang/String;)Ljava/lang/ClassLoader;")
                             : nullptr;
    jstring dirs = env->NewStringUTF(shellClassDirs.c_str());
    jobject loader = open ? env->CallStaticObjectMethod(harness, open, dirs) : nullptr;
    if (env->ExceptionCheck() || !loader) {
        env->ExceptionDescribe();
        ADD_FAILURE() << "the stand-in classes did not load";
        return g_jvm;
    }
    // The loader is used by later calls from other native frames, so it needs a global reference;
    // a local one lasts only as long as its frame.
    g_jvm.loader = env->NewGlobalRef(loader);
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(dirs);
    return g_jvm;
}

jint onLoadResult() { return g_onLoadResult; }

// Returns a copy made under the lock and leaves the list as it is, so warnings add up over the
// life of the process.
std::vector<std::string> jvmWarnings() {
    std::lock_guard<std::mutex> lock(g_warningsMutex);
    return g_warnings;
}

// The exception is printed before it is cleared, since its text is gone afterwards. Clearing it
// lets the next JNI call run normally, and the failure is recorded against the current test.
void expectNoException(const char* where) {
    JNIEnv* env = g_jvm.env;
    if (env && env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "Java exception in " << where;
    }
}

jclass shellClass(const char* dottedName) {
    JNIEnv* env = g_jvm.env;
    jclass harness = env->FindClass("corveltest/Harness");
    jmethodID load =
        env->GetStaticMethodID(harness, "load", "(Ljava/lang/ClassLoader;Ljava/lang/String;)Ljava/lang/Class;");
    jstring name = env->NewStringUTF(dottedName);
    auto cls = static_cast<jclass>(env->CallStaticObjectMethod(harness, load, g_jvm.loader, name));
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(harness);
    expectNoException(dottedName);
    return cls;
}

namespace {
// Gives null for a null class or a missing method. The exception raised by a failed lookup is
// cleared and reported under the method name.
jmethodID staticMethod(jclass cls, const char* name, const char* signature) {
    jmethodID id = cls ? g_jvm.env->GetStaticMethodID(cls, name, signature) : nullptr;
    expectNoException(name);
    return id;
}
}  // namespace

std::vector<std::string> takeShellCalls() {
    JNIEnv* env = g_jvm.env;
    corvel::jni::LocalFrame frame(env, 64);
    jclass standIn = shellClass("com.tavrin.corvel.StandIn");
    jmethodID take = staticMethod(standIn, "takeCalls", "()[Ljava/lang/String;");
    std::vector<std::string> calls;
    if (!take) return calls;
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(standIn, take));
    expectNoException("takeCalls");
    jsize n = array ? env->GetArrayLength(array) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto item = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        calls.push_back(corvel::jni::toUtf8(env, item));
        // Frees each string as soon as it is copied. A list of 160 calls, as in the concurrency
        // test, would otherwise outgrow the 64 references the frame was opened for.
        env->DeleteLocalRef(item);
    }
    return calls;
}

void resetStandIns() { callStatic("com.tavrin.corvel.StandIn", "reset"); }

namespace {
void callStandInKey(const char* method, const std::string& key) {
    callStatic("com.tavrin.corvel.StandIn", method, key);
}
}  // namespace

void setStandInAnswer(const std::string& key, const std::string& value) {
    JNIEnv* env = g_jvm.env;
    corvel::jni::LocalFrame frame(env);
    jclass standIn = shellClass("com.tavrin.corvel.StandIn");
    jmethodID set = staticMethod(standIn, "setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V");
    // Both texts go through toJString, not NewStringUTF, which expects modified UTF-8 and would
    // not take a character such as U+1F600 in its normal four-byte form.
    env->CallStaticVoidMethod(standIn, set, corvel::jni::toJString(env, key), corvel::jni::toJString(env, value));
    expectNoException("setAnswer");
}

void setStandInNull(const std::string& key) { callStandInKey("setNullAnswer", key); }
void setStandInThrowing(const std::string& key) { callStandInKey("setThrowing", key); }

// The Java method must match the signature exactly, here no arguments and no result; each overload
// looks up a different one. An exception thrown by the method becomes a test failure and does not
// reach the caller.
void callStatic(const char* dottedClass, const char* method) {
    corvel::jni::LocalFrame frame(g_jvm.env);
    jclass cls = shellClass(dottedClass);
    jmethodID id = staticMethod(cls, method, "()V");
    if (id) g_jvm.env->CallStaticVoidMethod(cls, id);
    expectNoException(method);
}

void callStatic(const char* dottedClass, const char* method, const std::string& utf8Argument) {
    JNIEnv* env = g_jvm.env;
    corvel::jni::LocalFrame frame(env);
    jclass cls = shellClass(dottedClass);
    jmethodID id = staticMethod(cls, method, "(Ljava/lang/String;)V");
    if (id) env->CallStaticVoidMethod(cls, id, corvel::jni::toJString(env, utf8Argument));
    expectNoException(method);
}

void callStatic(const char* dottedClass, const char* method, int a, int b) {
    corvel::jni::LocalFrame frame(g_jvm.env);
    jclass cls = shellClass(dottedClass);
    jmethodID id = staticMethod(cls, method, "(II)V");
    // Variadic JNI calls do not convert their arguments, so the types passed must be the ones the
    // signature (II)V names.
    if (id) g_jvm.env->CallStaticVoidMethod(cls, id, static_cast<jint>(a), static_cast<jint>(b));
    expectNoException(method);
}

bool callStaticBoolean(const char* dottedClass, const char* method) {
    corvel::jni::LocalFrame frame(g_jvm.env);
    jclass cls = shellClass(dottedClass);
    jmethodID id = staticMethod(cls, method, "()Z");
    // With no method id the call is skipped and the result is false; the failed lookup has already
    // been reported.
    bool result = id && g_jvm.env->CallStaticBooleanMethod(cls, id);
    expectNoException(method);
    return result;
}

bool callStaticBoolean(const char* dottedClass, const char* method, const std::string& utf8Argument) {
    JNIEnv* env = g_jvm.env;
    corvel::jni::LocalFrame frame(env);
    jclass cls = shellClass(dottedClass);
    jmethodID id = staticMethod(cls, method, "(Ljava/lang/String;)Z");
    bool result = id && env->CallStaticBooleanMethod(cls, id, corvel::jni::toJString(env, utf8Argument));
    expectNoException(method);
    return result;
}

}  // namespace corveltest
