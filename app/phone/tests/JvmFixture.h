#pragma once
// One Java VM per test process, with the shell stand-ins loaded through
// their own class loader (corveltest.Harness) and the library bound to the
// test executable itself: the executable carries JNI_OnLoad_corvel, so
// System.loadLibrary("corvel") treats the runtime linked into it as a
// built-in library and resolves the native methods by their exported names.

#include <jni.h>

#include <string>
#include <vector>

namespace corveltest {

struct Jvm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;     // the main thread's
    jobject loader = nullptr;  // the stand-ins' class loader (global)
};

// Starts the VM on first use (later calls return the same one).
// `shellClassDirs` is a ':'-separated list of class directories.
Jvm& startJvm(const std::string& shellClassDirs);

// What JNI_OnLoad returned when the stand-ins loaded the library.
jint onLoadResult();

// Lines the VM printed that contain "WARNING" (-Xcheck:jni complaints).
std::vector<std::string> jvmWarnings();

// A stand-in or probe class ("com.tavrin.corvel.StandIn"); fails the test
// when it cannot be loaded.
jclass shellClass(const char* dottedName);

// Fails the current test when a Java exception is pending (and clears it).
void expectNoException(const char* where);

// StandIn helpers.
std::vector<std::string> takeShellCalls();
void resetStandIns();
void setStandInAnswer(const std::string& key, const std::string& value);
void setStandInNull(const std::string& key);
void setStandInThrowing(const std::string& key);

// Calls a static ()V / (String)V / ()Z method of a stand-in or probe class.
void callStatic(const char* dottedClass, const char* method);
void callStatic(const char* dottedClass, const char* method, const std::string& utf8Argument);
void callStatic(const char* dottedClass, const char* method, int a, int b);
bool callStaticBoolean(const char* dottedClass, const char* method);
bool callStaticBoolean(const char* dottedClass, const char* method, const std::string& utf8Argument);

}  // namespace corveltest
