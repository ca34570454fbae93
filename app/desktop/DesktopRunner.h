#pragma once
// `corvel run`: the desktop shell around the runtime. It prepares what the
// Android shell would (paths, the GL surface, the shell's answers), runs
// the same launch sequence, then drives frames, replayed input and the
// lifecycle until the requested frame count or the window closes.

#include "platform/desktop/RunnerOptions.h"

namespace corvel {

// Returns the process exit code.
int runGame(const RunnerOptions& options);

// `corvel pack`.
int packCommand(const RunnerOptions& options);

}  // namespace corvel
