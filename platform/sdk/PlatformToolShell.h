#pragma once
// PlatformTool's shell action. The class's other operations (digests,
// Base64) live with the host; when its header is present this one defers to
// it so there is only ever one declaration of the class.

#include <string>

#if __has_include("host/PlatformTool.h")
#include "host/PlatformTool.h"
#else
class PlatformTool {
public:
    // The shell's doPlatformAction answer to a JSON request, or "FAIL" when
    // the shell has no such method or answers null.
    static std::string doAction(const std::string& json);
};
#endif
