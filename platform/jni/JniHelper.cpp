/*
 * Gives native code on any thread a JNI environment, class and method lookups, and string
 * conversion. setJavaVM must come first, because getEnv returns null without a VM.
 * cacheShellClasses then stores global references to the shell's classes and to their class
 * loader, which findClass uses later from threads whose own lookup would not see the app's
 * classes. One mutex guards that cache, and failed lookups clear the pending Java exception and
 * return null or false.
 */
#include "platform/jni/JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "platform/jni/ShellClasses.h"
#include "platform/jni/Utf16.h"

namespace corvel::jni {

namespace {

// Atomic because the thread that sets the VM need not be one of those that read it in getEnv.
std::atomic<JavaVM*> g_vm{nullptr};

// Holds a value just on threads that getEnv attached. pthread skips the destructor where the value
// is null, so threads that belong to Java are not detached by this code.
pthread_key_t g_detachKey;
pthread_once_t g_detachKeyOnce = PTHREAD_ONCE_INIT;

// Runs at the exit of a thread we attached (its key value is the VM).
void detachAtThreadExit(void* value) {
    auto* vm = static_cast<JavaVM*>(value);
    if (vm) vm->DetachCurrentThread();
}

void makeDetachKey() { pthread_key_create(&g_detachKey, detachAtThreadExit); }

// The mutex covers the map, the loader and the method id. It is not recursive, so no function may
// call cacheGlobal or findClass while holding it.
struct ClassCache {
    std::mutex mutex;
    std::map<std::string, jclass> classes;  // global references
    jobject loader = nullptr;               // global reference
    jmethodID loadClass = nullptr;
};

ClassCache& cache() {
    // Allocated once and not destroyed, so the cache can still be used by threads running while
    // the process shuts down.
    static auto* c = new ClassCache();
    return *c;
}

// Takes over `local` and deletes it. The returned global reference belongs to the cache, so
// callers must not delete it.
jclass cacheGlobal(JNIEnv* env, const std::string& name, jclass local) {
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) return nullptr;
    auto& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    // emplace keeps an existing entry. A thread that loses the race drops its own reference and
    // returns the stored one, which other callers may already be using.
    auto [it, inserted] = c.classes.emplace(name, global);
    if (!inserted) env->DeleteGlobalRef(global);  // another thread was first
    return it->second;
}

jclass loadThroughLoader(JNIEnv* env, const std::string& name) {
    jobject loader;
    jmethodID loadClass;
    {
        // The fields are copied out and the lock released before Java is called, since a class
        // loader can run code that comes back into findClass.
        auto& c = cache();
        std::lock_guard<std::mutex> lock(c.mutex);
        loader = c.loader;
        loadClass = c.loadClass;
    }
    if (!loader || !loadClass) return nullptr;
    // ClassLoader.loadClass expects dots where JNI uses slashes: "com/tavrin/corvel/corvel"
    // becomes "com.tavrin.corvel.corvel".
    std::string dotted = name;
    for (char& ch : dotted) {
        if (ch == '/') ch = '.';
    }
    jstring javaName = env->NewStringUTF(dotted.c_str());  // class names are plain ASCII here
    if (!javaName) {
        env->ExceptionClear();
        return nullptr;
    }
    auto local = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, javaName));
    env->DeleteLocalRef(javaName);
    // Most JNI functions may not be called while an exception is pending, so it is cleared before
    // findClass tries its next route.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();  // ClassNotFoundException: the shell lacks it
        return nullptr;
    }
    return local;
}

// JNI reads names as modified UTF-8, which agrees with plain text for ASCII; findClass treats any
// other name as not found.
bool isAsciiName(const char* name) {
    for (const char* p = name; *p; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    }
    return true;
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    pthread_once(&g_detachKeyOnce, makeDetachKey);
    g_vm.store(vm);
}

JavaVM* getJavaVM() { return g_vm.load(); }

// The returned pointer is valid on the calling thread alone, so it must not be stored for use on
// another. The result is null when no VM is set or attaching fails.
JNIEnv* getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    // The thread was attached already, so the key is left alone and whoever attached it remains
    // responsible for detaching it.
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) {
        engine::log("JniHelper: GetEnv failed (%d)", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        engine::log("JniHelper: cannot attach the thread to the Java VM");
        return nullptr;
    }
    pthread_once(&g_detachKeyOnce, makeDetachKey);
    // A non-null value is what makes detachAtThreadExit run. On Android, a thread that exits while
    // still attached aborts the process.
    pthread_setspecific(g_detachKey, vm);
    return env;
}

// Must run on a thread where FindClass sees the app's classes, as it does during JNI_OnLoad; a
// thread attached from native code gets the system loader there.
void cacheShellClasses(JNIEnv* env) {
    LocalFrame frame(env);
    for (const char* name : kShellClasses) {
        jclass local = env->FindClass(name);
        if (!local) {
            // A class that is absent is skipped, and its exception has to be cleared before the
            // next FindClass.
            env->ExceptionClear();
            continue;
        }
        bool needLoader;
        {
            std::lock_guard<std::mutex> lock(cache().mutex);
            needLoader = cache().loader == nullptr;
        }
        // The loader comes from the first shell class that yields one; later rounds find it set
        // and skip this block.
        if (needLoader) {
            jclass classClass = env->FindClass("java/lang/Class");
            jclass loaderClass = env->FindClass("java/lang/ClassLoader");
            jmethodID getClassLoader =
                classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
            jmethodID loadClass = loaderClass ? env->GetMethodID(loaderClass, "loadClass",
                                                                 "(Ljava/lang/String;)Ljava/lang/Class;")
                                              : nullptr;
            jobject loader = nullptr;
            if (getClassLoader && loadClass) {
                loader = env->CallObjectMethod(local, getClassLoader);
                if (env->ExceptionCheck()) {
                    env->ExceptionClear();
                    loader = nullptr;
                }
            } else {
                env->ExceptionClear();
            }
            if (loader) {
                // The local reference would not outlive this call or work on other threads. The
                // method id is not a reference, so it is stored as it is.
                jobject global = env->NewGlobalRef(loader);
                std::lock_guard<std::mutex> lock(cache().mutex);
                cache().loader = global;
                cache().loadClass = loadClass;
            }
        }
        cacheGlobal(env, name, local);
    }
}

// Class references handed out earlier, including those in a MethodInfo, are invalid after this.
// Until cacheShellClasses runs again, findClass has no loader and falls back to FindClass.
void clearClassCache(JNIEnv* env) {
    auto& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (auto& entry : c.classes) env->DeleteGlobalRef(entry.second);
    c.classes.clear();
    if (c.loader) env->DeleteGlobalRef(c.loader);
    c.loader = nullptr;
    c.loadClass = nullptr;
}

// Tries the cache, then the shell's loader, then FindClass, and stores what it finds. Failures are
// not cached, so a missing class is looked up again each time.
jclass findClass(JNIEnv* env, const char* className) {
    if (!env || !className || !isAsciiName(className)) return nullptr;
    std::string name(className);
    {
        auto& c = cache();
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.classes.find(name);
        if (it != c.classes.end()) return it->second;
    }
    jclass local = loadThroughLoader(env, name);
    if (!local) {
        local = env->FindClass(className);
        if (!local) {
            env->ExceptionClear();
            return nullptr;
        }
    }
    return cacheGlobal(env, name, local);
}

namespace {
bool methodInfo(MethodInfo& info, const char* className, const char* methodName, const char* signature,
                bool isStatic) {
    // Reset first, so a failed lookup leaves no ids from an earlier use. On success classID is the
    // cache's global reference, and env belongs to the current thread.
    info = MethodInfo();
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = findClass(env, className);
    if (!cls) return false;
    jmethodID id = isStatic ? env->GetStaticMethodID(cls, methodName, signature)
                            : env->GetMethodID(cls, methodName, signature);
    if (!id) {
        env->ExceptionClear();  // NoSuchMethodError
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = id;
    return true;
}
}  // namespace

bool getStaticMethodInfo(MethodInfo& info, const char* className, const char* methodName, const char* signature) {
    return methodInfo(info, className, methodName, signature, true);
}

bool getMethodInfo(MethodInfo& info, const char* className, const char* methodName, const char* signature) {
    return methodInfo(info, className, methodName, signature, false);
}

// Returns true when an exception was pending, which tells the caller that the Java call before it
// failed.
bool clearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionDescribe();  // prints and clears
    env->ExceptionClear();
    return true;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    jsize length = env->GetStringLength(text);
    if (length <= 0) return "";
    std::u16string units(static_cast<size_t>(length), u'\0');
    // Copies UTF-16 units instead of using JNI's modified UTF-8, which writes characters above
    // U+FFFF as two three-byte surrogates. U+1F600 arrives here as two units and can become
    // ordinary four-byte UTF-8.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "";
    }
    return utf16ToUtf8(units);
}

jstring toJString(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    std::u16string units = utf8ToUtf16(text);
    // NewString takes UTF-16 with an explicit length, so a zero unit inside the text does not end
    // it. The result is a local reference that the caller releases, or null with the exception
    // cleared.
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!result) env->ExceptionClear();
    return result;
}

}  // namespace corvel::jni
