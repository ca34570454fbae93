/*
 * Forwards the JSON to the shell bridge and turns a textless answer into "FAIL"; doAction reaches
 * it only after installShellPlatformAction runs.
 */
#include "platform/sdk/PlatformToolDoAction.h"

#include "host/PlatformTool.h"
#include "platform/shell/ShellBridge.h"

namespace corvel {

std::string shellPlatformAction(const std::string& json) {
    ShellAnswer answer = shellBridge()->doPlatformAction(json);
    return answer.hasText() ? answer.text : std::string("FAIL");
}

void installShellPlatformAction() { PlatformTool::setActionHandler(&shellPlatformAction); }

}  // namespace corvel
