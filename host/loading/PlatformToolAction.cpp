/*
 * Forwards action text to a single process-wide handler, answering "FAIL" while none is set.
 */
#include "host/PlatformTool.h"

namespace {
PlatformTool::ActionHandler g_actionHandler = nullptr;
}

std::string PlatformTool::doAction(const std::string& json) {
    return g_actionHandler ? g_actionHandler(json) : std::string("FAIL");
}

void PlatformTool::setActionHandler(ActionHandler handler) { g_actionHandler = handler; }
