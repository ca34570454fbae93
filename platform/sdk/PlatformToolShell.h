#pragma once
// PlatformTool::doAction is defined here with the SDK bridge; the class is
// declared once, in host/PlatformTool.h.
#include "host/PlatformTool.h"
