/*
 * Runs a game tree on the desktop and turns the outcome into a process exit code. runGame works in
 * a fixed order: it reads and validates the inputs, installs the shell bridge, opens a view,
 * launches the app, loops over frames, waits for pending reports and last of all saves the
 * screenshot. Refused inputs give 2 before anything is opened; a failing view, launch, strict
 * check or screenshot gives 1. RunInputs and RunView carry the results of the early steps to the
 * later ones. packCommand shares none of that state and only passes its options to packGame.
 */
#include "app/desktop/DesktopRunner.h"

#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/director/Director.h"
#include "engine/renderer/GLViewHeadless.h"
#include "engine/renderer/sdl/GLViewSDL.h"
#include "engine/touch/TouchDispatcher.h"
#include "app/launch/AppDelegate.h"
#include "app/launch/ScriptShellHooks.h"
#include "app/launch/StartGame.h"
#include "app/scriptstate/ScriptPrint.h"
#include "net/NetworkReports.h"
#include "platform/desktop/InputReplay.h"
#include "platform/desktop/pack/GamePacker.h"
#include "platform/shell/ShellBridge.h"
#include "platform/shell/desktop/DesktopShellBridge.h"
#include "settings/AppInformation.h"
#include "settings/BuildSettings.h"

namespace fs = std::filesystem;

namespace corvel {

namespace {

// encrypt and compress mean something only when packed is true: inspectTree leaves them false for
// a development tree, and startOptionsFor reads them only for a packed one.
struct PackedTree {
    bool packed = false;
    bool encrypt = false;
    bool compress = false;
};

// The resource library file alone decides whether the tree is packed; the manifest only adds the
// two flags. Lookup errors land in ec and count as not packed.
PackedTree inspectTree(const fs::path& root) {
    PackedTree tree;
    std::error_code ec;
    tree.packed = fs::is_regular_file(root / AppInformation::kReslibRelativePath, ec);
    if (!tree.packed) return tree;
    // The manifest is a few flags: read no more than that could need.
    std::ifstream in(root / kPackManifestName, std::ios::binary);
    std::string json(4096, '\0');
    in.read(json.data(), static_cast<std::streamsize>(json.size()));
    // gcount is 0 when the manifest could not be opened. The empty text then fails to parse and
    // both flags stay false, as they do when the 4096-byte limit cuts the object short.
    json.resize(static_cast<size_t>(in.gcount()));
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    if (!doc.HasParseError() && doc.IsObject()) {
        // Only a JSON true sets a flag: a missing member, 1 or "true" all give false. IsBool has
        // to come before GetBool, which requires a boolean value.
        auto flag = [&](const char* name) {
            auto it = doc.FindMember(name);
            return it != doc.MemberEnd() && it->value.IsBool() && it->value.GetBool();
        };
        tree.encrypt = flag("encrypt");
        tree.compress = flag("compress");
    }
    return tree;
}

// An empty variable counts as unset. With XDG_DATA_HOME unset, HOME=/home/me and root /games/demo
// the result is /home/me/.local/share/corvel/demo.
std::string defaultDataDir(const fs::path& root) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The slash operator binds tighter than the conditional, so .local/share is appended to the
    // HOME or /tmp fallback but not to XDG_DATA_HOME.
    fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home && *home ? home : "/tmp") / ".local/share";
    return (base / "corvel" / root.filename()).string();
}

// Delivers the events of one frame in their stored order. runFrames calls it before stepping, so
// the frame already sees its own input. headless is null when a window is open.
void feedReplay(const std::vector<ReplayEvent>& events, AppDelegate& app, engine::GLViewHeadless* headless) {
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    for (const ReplayEvent& e : events) {
        // Each touch goes out as a batch of one, so two fingers landing in the same frame arrive
        // as two separate calls, told apart by id.
        std::vector<engine::TouchInput> one = {{static_cast<intptr_t>(e.id), e.x, e.y}};
        switch (e.kind) {
            case ReplayEvent::Kind::Down: touches->handleTouchesBegin(one); break;
            case ReplayEvent::Kind::Move: touches->handleTouchesMove(one); break;
            case ReplayEvent::Kind::Up: touches->handleTouchesEnd(one); break;
            case ReplayEvent::Kind::Cancel: touches->handleTouchesCancel(one); break;
            case ReplayEvent::Kind::Background: app.applicationDidEnterBackground(); break;
            case ReplayEvent::Kind::Foreground: app.applicationWillEnterForeground(); break;
            case ReplayEvent::Kind::Text:
                // In a window the player types; headless, the replay does.
                if (headless) headless->queueTextEntryAnswer(e.text);
                break;
            case ReplayEvent::Kind::Type:
                // Keys of the soft keyboard reach the field attached to it.
                engine::IMEDispatcher::getInstance()->dispatchInsertText(e.text.c_str(), e.text.size());
                break;
            case ReplayEvent::Kind::Backspace: engine::IMEDispatcher::getInstance()->dispatchDeleteBackward(); break;
        }
    }
}

// os.exit(n) ends the process with n, as Lua's own does, but without the
// static destructors (worker threads may still be running).
[[noreturn]] void exitProcess(int code) {
    // _Exit need not flush stdio buffers, so without this, text already printed to a pipe or file
    // could be lost.
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

namespace {

// What a run reads before anything starts; any of it may be refused.
struct RunInputs {
    fs::path root;
    PackedTree tree;
    // Stays empty when no input file was given; runFrames then has no replay end to stop at.
    InputReplay replay;
    std::shared_ptr<DesktopShellBridge> shell;
};

// Reads the game tree, build settings, replay and shell answers; prints
// the reason and returns false when one is unusable.
bool readRunInputs(const RunnerOptions& options, RunInputs& in) {
    std::error_code ec;
    // weakly_canonical also accepts paths that do not exist, so the is_directory test below is
    // what rejects a missing tree.
    in.root = fs::weakly_canonical(fs::absolute(options.packageDir), ec);
    if (ec || !fs::is_directory(in.root)) {
        std::fprintf(stderr, "corvel: %s is not a directory\n", options.packageDir.c_str());
        return false;
    }
    in.tree = inspectTree(in.root);
    // Only a development tree needs script/; for a packed one the resource library is enough.
    if (!in.tree.packed && !fs::is_directory(in.root / "script")) {
        std::fprintf(stderr, "corvel: %s holds neither script/ nor a packed resource library\n",
                     options.packageDir.c_str());
        return false;
    }
    std::string error;
    if (!options.settingsFile.empty() && !loadBuildSettingsOverride(options.settingsFile, &error)) {
        std::fprintf(stderr, "corvel: build settings %s: %s\n", options.settingsFile.c_str(), error.c_str());
        return false;
    }
    if (!options.inputFile.empty() && !in.replay.loadFile(options.inputFile, error)) {
        std::fprintf(stderr, "corvel: %s\n", error.c_str());
        return false;
    }
    // Without a shell file the bridge is built from an empty JSON object, so the code after this
    // check can rely on a bridge in either case.
    in.shell = options.shellFile.empty() ? DesktopShellBridge::fromJsonText("{}", error)
                                         : DesktopShellBridge::fromFile(options.shellFile, error);
    if (!in.shell) {
        std::fprintf(stderr, "corvel: shell answers %s: %s\n", options.shellFile.c_str(), error.c_str());
        return false;
    }
    return true;
}

// A window unless headless was asked for or none opens; then an EGL view.
struct RunView {
    // Once openView has returned true, exactly one of the two pointers is set. view() and
    // saveScreenshot depend on that: with no window, saveScreenshot dereferences headless
    // unchecked.
    engine::GLViewSDL* window = nullptr;
    engine::GLViewHeadless* headless = nullptr;
    engine::GLView* view() const {
        return window ? static_cast<engine::GLView*>(window) : static_cast<engine::GLView*>(headless);
    }
    bool saveScreenshot(const std::string& file) const {
        return window ? window->saveScreenshot(file) : headless->saveScreenshot(file);
    }
};

// A window that fails to open is not an error: the code falls through to the headless view, and
// only when that fails too does the run stop.
bool openView(const RunnerOptions& options, const fs::path& root, RunView& out) {
    if (!options.headless) {
        out.window = engine::GLViewSDL::create("corvel - " + root.filename().string(), options.width, options.height);
        if (out.window) return true;
        std::fprintf(stderr, "corvel: no window could be opened; running headless\n");
    }
    // Its text-entry dialog is answered by `text` lines of the replay.
    out.headless = engine::GLViewHeadless::create(options.width, options.height);
    if (out.headless) {
        // The keyboard height is applied to the headless view only; a window returns earlier and
        // ignores the option.
        out.headless->setSoftKeyboardHeight(options.keyboardHeight);
        return true;
    }
    std::fprintf(stderr, "corvel: no headless GL context (EGL on Mesa) could be created\n");
    return false;
}

// Translates the inputs into launch options. A packed tree sets the two asset flags and leaves
// developmentPrefix untouched; a development tree does the reverse, with a prefix such as
// /games/demo/ including the final slash.
StartOptions startOptionsFor(const RunInputs& in, const std::string& dataDir, engine::GLView* view, bool strict) {
    StartOptions start;
    start.glView = view;
    start.packageRoot = in.root.string();
    // Made absolute so that a relative data directory does not depend on later changes of the
    // working directory.
    start.writablePath = fs::absolute(dataDir).string();
    if (in.tree.packed) {
        // Release mode: the packed tree is the read-only package.
        start.assetsEncrypted = in.tree.encrypt;
        start.assetsCompressed = in.tree.compress;
    } else {
        start.developmentPrefix = in.root.string() + "/";
    }
    start.strict = strict;
    // This hook does not return, so a script that exits through it bypasses the rest of runGame,
    // including the wait for reports and the screenshot.
    start.exitHook = &exitProcess;
    return start;
}

// Frames until the count, the window closing or the replay's end; 1 after
// a script error in a strict run.
int runFrames(const RunnerOptions& options, const RunView& view, const InputReplay& replay, AppDelegate& app) {
    engine::Director* director = engine::Director::getInstance();
    // stepFrame gets this fixed step, not measured time, so game time advances equally per frame
    // however fast the machine runs.
    const float dt = static_cast<float>(director->getAnimationInterval());
    auto nextFrame = std::chrono::steady_clock::now();
    // A negative count means no limit. A count of 3 runs frames 0, 1 and 2; a count of 0 runs
    // none.
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (view.window && (!view.window->pollEvents() || view.window->isClosed())) break;
        feedReplay(replay.eventsForFrame(frame), app, view.headless);
        if (view.window && options.frames < 0) director->mainLoop();
        else director->stepFrame(dt);
        // Tested after every frame, so a strict run ends with the frame that raised the error and
        // the next one never starts.
        if (options.strict && scriptErrorCount() > 0) {
            std::fprintf(stderr, "corvel: script error in frame %ld (--strict)\n", frame);
            return 1;
        }
        if (!view.window && options.frames < 0) {
            // Headless with no frame count: stop after the replay ends, and
            // otherwise keep the phone's pace instead of spinning a core.
            if (replay.size() > 0 && frame >= replay.lastFrame()) break;
            // The target advances from the previous target, not from the current time. After a
            // slow frame sleep_until returns at once until the loop has caught up, so delays do
            // not add up.
            nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(director->getAnimationInterval()));
            std::this_thread::sleep_until(nextFrame);
        }
    }
    return 0;
}

}  // namespace

int runGame(const RunnerOptions& options) {
    RunInputs in;
    if (!readRunInputs(options, in)) return 2;
    // Installed before startGame, so the launch already finds the bridge in place.
    setShellBridge(in.shell);

    std::string dataDir = options.dataDir.empty() ? defaultDataDir(in.root) : options.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    setPrintToStdout(options.print);

    RunView view;
    if (!openView(options, in.root, view)) return 1;
    AppDelegate* app = startGame(startOptionsFor(in, dataDir, view.view(), options.strict));
    if (!app) return 1;
    // Launch errors are tested separately because runFrames looks only after a frame has run, and
    // with a count of 0 it would never look.
    if (options.strict && scriptErrorCount() > 0) {
        std::fprintf(stderr, "corvel: script error during launch (--strict)\n");
        return 1;
    }
    // A strict failure returns here, skipping both the wait for reports and the screenshot.
    if (int code = runFrames(options, view, in.replay, *app)) return code;

    // The boot report and the client log records would die with the process.
    finishPendingReports(5000);

    if (!options.screenshot.empty()) {
        // Taken after the loop, so the picture shows the last frame that ran.
        if (!view.saveScreenshot(options.screenshot)) {
            std::fprintf(stderr, "corvel: could not write %s\n", options.screenshot.c_str());
            return 1;
        }
        std::printf("screenshot: %s\n", options.screenshot.c_str());
    }
    std::fflush(stdout);
    return 0;
}

// Packs a game tree with a progress bar and returns 0 on success or 1 with the packer's own error
// text.
int packCommand(const RunnerOptions& options) {
    PackOptions pack;
    pack.source = options.packSource;
    pack.output = options.packOutput;
    pack.encrypt = options.encrypt;
    pack.compress = options.compress;
    PackResult result = packGame(pack, printProgressBar);
    if (!result.ok) {
        std::fprintf(stderr, "corvel pack: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("packed %d scripts and %d assets into %s\n", result.scripts, result.assets,
                options.packOutput.c_str());
    return 0;
}

}  // namespace corvel
