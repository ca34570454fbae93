#include "app/launch/StartGame.h"

#include <cstdio>

#include "app/launch/AppDelegate.h"
#include "app/launch/RuntimeEntryPoints.h"
#include "app/scriptstate/AppModule.h"
#include "controls/ControlsElementMakers.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/files/FileUtils.h"
#include "net/update/UpdateClientScript.h"
#include "platform/sdk/PlatformToolDoAction.h"
#include "platform/shell/ShellTextEntryDialog.h"
#include "settings/AppInformation.h"

namespace corvel {

namespace {
AppDelegate* g_game = nullptr;  // lives for the process
}

AppDelegate* startGame(const StartOptions& options) {
    if (!options.glView) {
        std::fprintf(stderr, "corvel: startGame needs the GL view\n");
        return nullptr;
    }
    if (g_game) return nullptr;

    // Paths come first: the settings store reads them when it is made.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    if (!options.packageRoot.empty()) files.setPackageRoot(options.packageRoot);
    if (!options.writablePath.empty()) files.setWritablePath(options.writablePath);
    AppInformation::getInstance()->applyBuildSettings();

    // What the platform gives the running game.
    installShellPlatformAction();
    installRuntimeEntryPoints();
    setDownloadFileHandler(&update::downloadFileForScript);
    // Movie clips make text nodes and buttons through these.
    tavrin::installControlsElementMakers();
    if (!options.glView->installTextEntryDialog()) installShellTextEntryDialog();
    if (engine::RenderContext* context = options.glView->getRenderContext())
        engine::Director::getInstance()->setRenderContext(context);

    g_game = new AppDelegate(options);
    g_game->run();
    return g_game;
}

AppDelegate* runningGame() { return g_game; }

}  // namespace corvel
