#pragma once
// Class paths and method signatures of the Java shell the library calls.

namespace corvel::jni {

constexpr const char* kCorvelClass = "com/tavrin/corvel/corvel";
constexpr const char* kUUIDClass = "com/tavrin/corvel/uuid";
constexpr const char* kTesselClass = "com/tavrin/corvel/TvTessel";
constexpr const char* kAlertViewClass = "com/tavrin/corvel/TvAlertView";
constexpr const char* kInputBoxClass = "com/tavrin/corvel/TvInputBox";
constexpr const char* kVideoHelperClass = "com/tavrin/corvel/VideoHelper";

// Cached when the library loads (see JniHelper.h).
constexpr const char* kShellClasses[] = {kCorvelClass,    kUUIDClass,     kTesselClass,
                                         kAlertViewClass, kInputBoxClass, kVideoHelperClass};

constexpr const char* kStringToString = "(Ljava/lang/String;)Ljava/lang/String;";
constexpr const char* kStringSetter = "(Ljava/lang/String;)V";
constexpr const char* kIntSetter = "(I)V";

}  // namespace corvel::jni
