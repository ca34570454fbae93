#include "host/PlatformTool.h"

#include "platform/shell/ShellBridge.h"

std::string PlatformTool::doAction(const std::string& json) {
    corvel::ShellAnswer answer = corvel::shellBridge()->doPlatformAction(json);
    return answer.hasText() ? answer.text : std::string("FAIL");
}
