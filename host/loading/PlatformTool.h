#pragma once
// The class is declared once, in host/PlatformTool.h.
#include "host/PlatformTool.h"
