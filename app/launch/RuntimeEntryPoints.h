#pragma once
// What the shell's native entry points do in a running game: the hooks of
// platform/shell wired to the launch sequence, the director, the script
// engine, the touch dispatcher and the settings store.

#include "app/launch/StartOptions.h"
#include "platform/shell/HostCallbacks.h"

namespace corvel {

HostEntryPoints runtimeEntryPoints();
// Installs runtimeEntryPoints() unless a shell (or a test) set its own.
void installRuntimeEntryPoints();

// The engine renderer's native init: the first call sets up the phone's GL
// view and runs the launch sequence; a later call (the process survived,
// its GL context did not) rebuilds what lived in the old context.
void rendererInit(int width, int height);

// What the renderer's first init hands to startGame, its GL view filled
// in. The phone needs none of it; a test may set the first script, the
// paths or a step observer.
void setRendererStartOptions(StartOptions options);

}  // namespace corvel
