/*
 * Adds the framework's own classes to a Lua state through four registration calls that share only
 * that state; the loggers go in before the settings class that returns them.
 */
#include "app/frameworkbindings/FrameworkClassBindings.h"

#include "host/loading/bindings/PlatformToolBindings.h"
#include "platform/sdk/bindings/SdkBindings.h"
#include "settings/bindings/AppInformationBindings.h"
#include "settings/bindings/FileLoggerBindings.h"

namespace corvel {

void registerFrameworkClassBindings(lua_State* L) {
    // Loggers first: AppInformation:getFileLogger returns a TvFileLogger.
    tavrin::registerFileLoggerBindings(L);
    registerAppInformationBindings(L);
    registerPlatformToolBindings(L);
    tavrin::registerSdkBindings(L);
}

}  // namespace corvel
