#pragma once
// The one start path of every shell: the phone's renderer init, the desktop
// runner and the tests call startGame once per process.

#include "app/launch/StartOptions.h"

class AppDelegate;

namespace corvel {

// Installs what the running game needs from the platform and runs the
// launch sequence on the calling (rendering) thread. Returns the
// application, which lives for the process; null when options.glView is
// missing or a game was already started.
AppDelegate* startGame(const StartOptions& options);

// The running game's application (null before startGame).
AppDelegate* runningGame();

}  // namespace corvel
