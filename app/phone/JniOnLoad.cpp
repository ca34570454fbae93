// The library's load entry: the VM is kept, the shell's classes are cached
// while the loading class loader is at hand, and the Java shell becomes the
// runtime's ShellBridge.

#include <jni.h>

#include <memory>

#include "app/launch/RuntimeEntryPoints.h"
#include "platform/jni/JniHelper.h"
#include "platform/jni/JniShellBridge.h"
#include "platform/sdk/PlatformToolDoAction.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    corvel::jni::setJavaVM(vm);
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK && env) {
        corvel::jni::cacheShellClasses(env);
    }
    corvel::setShellBridge(std::make_shared<corvel::jni::JniShellBridge>());
    corvel::installShellPlatformAction();
    // The entries reach the running game from here on; the renderer's native
    // init starts it.
    corvel::installRuntimeEntryPoints();
    return JNI_VERSION_1_4;
}
