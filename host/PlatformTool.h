#pragma once
// PlatformTool as one class: digests and encodings (host/loading) plus the
// shell's platform action (platform/sdk).
#include "host/loading/PlatformTool.h"
