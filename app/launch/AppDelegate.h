#pragma once
// The game's application delegate: the launch sequence and the lifecycle
// operations the engine calls on the rendering thread.

#include <string>

#include "app/launch/StartOptions.h"
#include "engine/app/Application.h"

class AppDelegate : public engine::Application {
public:
    explicit AppDelegate(corvel::StartOptions options = {});
    ~AppDelegate() override;  // stops the audio engine

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    bool initInstance() override { return true; }

    // Launch steps, public so the shells and tests can run them alone.
    void initDeviceInfo();
    // Asks the shell for external storage and makes the asset directory there.
    void prepareExternalAssetDirectory();
    void initClientLogger();
    void logDeviceBootToServer();

    // The design size chosen from a frame size (step 9 of the launch).
    static void designSizeForFrame(float frameWidth, float frameHeight, float& designWidth, float& designHeight);

private:
    void observe(corvel::LaunchStep step) const;
    void applyAssetMode();

    corvel::StartOptions m_options;
};
