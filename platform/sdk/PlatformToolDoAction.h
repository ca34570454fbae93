#pragma once
// The shell's platform actions behind PlatformTool::doAction.

#include <string>

namespace corvel {

// The shell bridge's doPlatformAction answer, or "FAIL" when the shell has
// no such method or answers null.
std::string shellPlatformAction(const std::string& json);

// Makes shellPlatformAction the handler of PlatformTool::doAction.
void installShellPlatformAction();

}  // namespace corvel
