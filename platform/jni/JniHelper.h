#pragma once
// The Java VM as seen from native code: the VM handed over in JNI_OnLoad,
// per-thread environments (native threads are attached on first use and
// detached when they end), the shell's classes and string conversion.
//
// Classes: FindClass on a thread the VM did not start only sees the system
// class loader, which on Android does not know the application's classes.
// JNI_OnLoad therefore caches global references to the shell's classes and
// keeps the class loader they came from; later lookups use the cache, then
// that loader, and only then FindClass.

#include <jni.h>

#include <string>

namespace corvel::jni {

void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// The calling thread's environment, attaching the thread when the VM does
// not know it yet (such threads are detached at thread exit). Null without
// a VM or when attaching fails.
JNIEnv* getEnv();

// Called from JNI_OnLoad: caches the shell's classes and their loader.
void cacheShellClasses(JNIEnv* env);
// Drops every cached reference (tests; the VM going away).
void clearClassCache(JNIEnv* env);

// A global reference to the class ("com/tavrin/corvel/uuid"), or null with
// no exception pending.
jclass findClass(JNIEnv* env, const char* className);

struct MethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // global reference, owned by the cache
    jmethodID methodID = nullptr;
    explicit operator bool() const { return methodID != nullptr; }
};

// False (no exception pending) when the class or method does not exist.
bool getStaticMethodInfo(MethodInfo& info, const char* className, const char* methodName, const char* signature);
bool getMethodInfo(MethodInfo& info, const char* className, const char* methodName, const char* signature);

// Describes and clears a pending exception; true when there was one.
bool clearException(JNIEnv* env);

// Java string → UTF-8 through UTF-16; null gives "".
std::string toUtf8(JNIEnv* env, jstring text);
// UTF-8 → new local Java string through UTF-16; null when out of memory
// (exception cleared).
jstring toJString(JNIEnv* env, const std::string& text);

// Keeps local references from piling up on attached native threads, which
// have no Java frame to free them.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env, jint capacity = 16) : m_env(env) {
        m_pushed = env && env->PushLocalFrame(capacity) == JNI_OK;
        if (env && !m_pushed) clearException(env);
    }
    ~LocalFrame() {
        if (m_pushed) m_env->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return m_pushed; }

private:
    JNIEnv* m_env;
    bool m_pushed;
};

}  // namespace corvel::jni
