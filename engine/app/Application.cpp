/*
 * Makes the current Application reachable through a global pointer set by its constructor, and
 * drives the launch in run.
 */
#include "engine/app/Application.h"

#include <cstdlib>

#include "engine/director/Director.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    // A later instance may have taken over the pointer, which must then stay.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

void Application::setAnimationInterval(double seconds) { Director::getInstance()->setAnimationInterval(seconds); }

std::string Application::getCurrentLanguage() {
    const char* lang = std::getenv("LANG");
    if (!lang || std::string(lang).size() < 2 || std::string(lang) == "C" || std::string(lang) == "POSIX") return "en";
    // Keeps the language part only: "de_DE.UTF-8" gives "de".
    return std::string(lang, 2);
}

TargetPlatform Application::getTargetPlatform() {
#ifdef __ANDROID__
    return TargetPlatform::Android;
#else
    return TargetPlatform::Linux;
#endif
}

bool Application::run() {
    // A failed initInstance skips the launch, so m_launched keeps its value.
    if (!initInstance()) return false;
    m_launched = applicationDidFinishLaunching();
    return m_launched;
}

}  // namespace engine
