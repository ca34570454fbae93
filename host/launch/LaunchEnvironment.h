#pragma once
// What the platform shell hands to the launch sequence before it runs:
// the GL view and the hooks the shell decides. Each hook may be empty.

#include <functional>
#include <string>

namespace engine {
class GLView;
class ScriptEngine;
}  // namespace engine

struct LaunchEnvironment {
    engine::GLView* glView = nullptr;

    // Opens the libraries, bindings and modules of a new script state.
    std::function<void(engine::ScriptEngine&)> setUpScriptState;
    // The script text the launch runs last.
    std::string firstScript = "require 'bootstrap.GameLauncher'";

    // Runs after the development prefix is set and before the settings
    // database is opened (the desktop runner points the prefix at the game).
    std::function<void()> beforeSettingsInit;
    // The lifecycle events on the process-wide dispatcher (true: background).
    std::function<void(bool enteringBackground)> dispatchLifecycleEvent;

    static LaunchEnvironment& get();
};
