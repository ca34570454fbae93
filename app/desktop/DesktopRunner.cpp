#include "app/desktop/DesktopRunner.h"

#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/GLViewHeadless.h"
#include "engine/renderer/sdl/GLViewSDL.h"
#include "engine/script/ScriptEngine.h"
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

struct PackedTree {
    bool packed = false;
    bool encrypt = false;
    bool compress = false;
};

PackedTree inspectTree(const fs::path& root) {
    PackedTree tree;
    std::error_code ec;
    tree.packed = fs::is_regular_file(root / AppInformation::kReslibRelativePath, ec);
    if (!tree.packed) return tree;
    std::ifstream in(root / kPackManifestName);
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str().substr(0, 4096);
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    if (!doc.HasParseError() && doc.IsObject()) {
        auto flag = [&](const char* name) {
            auto it = doc.FindMember(name);
            return it != doc.MemberEnd() && it->value.IsBool() && it->value.GetBool();
        };
        tree.encrypt = flag("encrypt");
        tree.compress = flag("compress");
    }
    return tree;
}

std::string defaultDataDir(const fs::path& root) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home && *home ? home : "/tmp") / ".local/share";
    return (base / "corvel" / root.filename()).string();
}

void feedReplay(const std::vector<ReplayEvent>& events, AppDelegate& app, engine::GLViewHeadless* headless) {
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    for (const ReplayEvent& e : events) {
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
        }
    }
}

// os.exit(n) ends the process with n, as Lua's own does, but without the
// static destructors (worker threads may still be running).
[[noreturn]] void exitProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

int runGame(const RunnerOptions& options) {
    std::error_code ec;
    fs::path root = fs::weakly_canonical(fs::absolute(options.packageDir), ec);
    if (ec || !fs::is_directory(root)) {
        std::fprintf(stderr, "corvel: %s is not a directory\n", options.packageDir.c_str());
        return 2;
    }
    PackedTree tree = inspectTree(root);
    if (!tree.packed && !fs::is_directory(root / "script")) {
        std::fprintf(stderr, "corvel: %s holds neither script/ nor a packed resource library\n",
                     options.packageDir.c_str());
        return 2;
    }

    if (!options.settingsFile.empty()) {
        std::string error;
        if (!loadBuildSettingsOverride(options.settingsFile, &error)) {
            std::fprintf(stderr, "corvel: build settings %s: %s\n", options.settingsFile.c_str(), error.c_str());
            return 2;
        }
    }

    InputReplay replay;
    if (!options.inputFile.empty()) {
        std::string error;
        if (!replay.loadFile(options.inputFile, error)) {
            std::fprintf(stderr, "corvel: %s\n", error.c_str());
            return 2;
        }
    }

    std::shared_ptr<DesktopShellBridge> shell;
    {
        std::string error;
        shell = options.shellFile.empty() ? DesktopShellBridge::fromJsonText("{}", error)
                                          : DesktopShellBridge::fromFile(options.shellFile, error);
        if (!shell) {
            std::fprintf(stderr, "corvel: shell answers %s: %s\n", options.shellFile.c_str(), error.c_str());
            return 2;
        }
    }
    setShellBridge(shell);

    std::string dataDir = options.dataDir.empty() ? defaultDataDir(root) : options.dataDir;
    fs::create_directories(dataDir, ec);
    setPrintToStdout(options.print);

    engine::GLView* view = nullptr;
    engine::GLViewSDL* window = nullptr;
    if (!options.headless) {
        window = engine::GLViewSDL::create("corvel - " + root.filename().string(), options.width, options.height);
        if (window) view = window;
        else std::fprintf(stderr, "corvel: no window could be opened; running headless\n");
    }
    engine::GLViewHeadless* headless = nullptr;
    if (!view) {
        headless = engine::GLViewHeadless::create(options.width, options.height);
        if (!headless) {
            std::fprintf(stderr, "corvel: no headless GL context (EGL on Mesa) could be created\n");
            return 1;
        }
        view = headless;  // its text-entry dialog is answered by `text` lines of the replay
    }

    StartOptions start;
    start.glView = view;
    start.packageRoot = root.string();
    start.writablePath = fs::absolute(dataDir).string();
    if (tree.packed) {
        // Release mode: the packed tree is the read-only package.
        start.assetsEncrypted = tree.encrypt;
        start.assetsCompressed = tree.compress;
    } else {
        start.developmentPrefix = root.string() + "/";
    }
    start.strict = options.strict;
    start.exitHook = &exitProcess;
    AppDelegate* app = startGame(start);
    if (!app) return 1;
    auto scriptFailed = [&] { return options.strict && scriptErrorCount() > 0; };
    if (scriptFailed()) {
        std::fprintf(stderr, "corvel: script error during launch (--strict)\n");
        return 1;
    }

    engine::Director* director = engine::Director::getInstance();
    const float dt = static_cast<float>(director->getAnimationInterval());
    auto nextFrame = std::chrono::steady_clock::now();
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (window) {
            if (!window->pollEvents() || window->isClosed()) break;
        }
        feedReplay(replay.eventsForFrame(frame), *app, headless);
        if (window && options.frames < 0) {
            director->mainLoop();
        } else {
            director->stepFrame(dt);
        }
        if (scriptFailed()) {
            std::fprintf(stderr, "corvel: script error in frame %ld (--strict)\n", frame);
            return 1;
        }
        if (!window && options.frames < 0) {
            // Headless with no frame count: stop after the replay ends, and
            // otherwise keep the phone's pace instead of spinning a core.
            if (replay.size() > 0 && frame >= replay.lastFrame()) break;
            nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(director->getAnimationInterval()));
            std::this_thread::sleep_until(nextFrame);
        }
    }

    // The boot report and the client log records would die with the process.
    finishPendingReports(5000);

    if (!options.screenshot.empty()) {
        bool saved = headless ? headless->saveScreenshot(options.screenshot)
                              : window->saveScreenshot(options.screenshot);
        if (!saved) {
            std::fprintf(stderr, "corvel: could not write %s\n", options.screenshot.c_str());
            return 1;
        }
        std::printf("screenshot: %s\n", options.screenshot.c_str());
    }
    std::fflush(stdout);
    return 0;
}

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
