#include "platform/shell/DeviceUUID.h"

#include <cstdio>
#include <ctime>

#include "platform/shell/ShellBridge.h"

namespace corvel {

std::string getCFUUID() {
    ShellAnswer answer = shellBridge()->getUUID();
    // A null answer is as good as no method: there is no UUID to give.
    return answer.hasText() ? answer.text : std::string("android_pid");
}

std::string resetCFUUID() {
    char text[40];
    std::snprintf(text, sizeof text, "android%ld", static_cast<long>(std::time(nullptr)));
    return text;
}

}  // namespace corvel
