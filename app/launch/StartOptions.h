#pragma once
// What a shell hands to startGame: only what differs between the phone,
// the desktop runner and the tests. Everything else (the script state, the
// lifecycle events, the text-entry dialog, the shell's platform actions,
// the video events, the native entry points) startGame wires itself.

#include <functional>
#include <string>

namespace engine {
class GLView;
}

namespace corvel {

// Points of the launch sequence a test may look at.
enum class LaunchStep {
    kBeforeScriptState,   // the script engine exists, its state is bare
    kBeforeSettingsInit,  // the settings database is about to open
};

struct StartOptions {
    // The surface the shell made (the phone's GL view, a desktop window, a
    // headless view). Required.
    engine::GLView* glView = nullptr;

    // The read-only package and the writable directory; empty keeps what
    // the file system was given (on the phone: the APK's assets and the
    // shell's data directory).
    std::string packageRoot;
    std::string writablePath;

    // Development mode: script and asset names map straight into this
    // source tree ("DIR/" prefix). Empty: release mode, names are looked up
    // in the packed resource library.
    std::string developmentPrefix;
    // Release mode: how the packed tree's files are stored.
    bool assetsEncrypted = false;
    bool assetsCompressed = false;

    // Count uncaught script errors (scriptErrorCount) for a shell that
    // stops on the first one.
    bool strict = false;
    // os.exit(code) in scripts calls this; unset, Lua's own os.exit stays.
    std::function<void(int code)> exitHook;

    // The script text the launch runs last.
    std::string firstScript = "require 'bootstrap.GameLauncher'";
    // Tests only: called at each LaunchStep.
    std::function<void(LaunchStep step)> observeStep;
};

}  // namespace corvel
