#pragma once
// The application the platform shell runs: one per process. The shell (the
// Android renderer's native init, or the desktop runner) creates the
// game's subclass and calls run(), which starts the launch sequence.

#include <string>

namespace engine {

enum class TargetPlatform { Linux, Android };

class Application {
public:
    Application();
    virtual ~Application();

    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    virtual void setAnimationInterval(double seconds);
    // ISO 639-1 code of the user's language ("en" when unknown).
    virtual std::string getCurrentLanguage();
    virtual TargetPlatform getTargetPlatform();
    virtual bool initInstance() { return true; }

    // initInstance, then the launch sequence. Returns false when either fails.
    bool run();
    bool hasLaunched() const { return m_launched; }

private:
    bool m_launched = false;
};

}  // namespace engine
