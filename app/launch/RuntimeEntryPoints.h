#pragma once
// What the shell's native entry points do in a running game: the hooks of
// platform/shell wired to the launch sequence, the director, the script
// engine, the touch dispatcher and the settings store.

#include "platform/shell/HostCallbacks.h"

namespace corvel {

HostEntryPoints runtimeEntryPoints();
// Installs runtimeEntryPoints() unless a shell (or a test) set its own.
void installRuntimeEntryPoints();

// The engine renderer's native init: the first call sets up the phone's GL
// view and runs the launch sequence; a later call (the process survived,
// its GL context did not) rebuilds what lived in the old context.
void rendererInit(int width, int height);

}  // namespace corvel
