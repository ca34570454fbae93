/*
 * Makes the logger callable from Lua: a script fetches the shared instance through getInstance and
 * calls the bound methods on it. Device id and build number have no setter bound here, so scripts
 * pass them through init.
 */
#include "net/logger/ClientLoggerBindings.h"

#include <string>

#include "engine/script/Binding.h"

void registerClientLoggerBindings(lua_State* L) {
    engine::script::Registration registration(L);
    engine::script::ClassBinder<ClientLogger> binder(registration);
    binder.staticFunction("getInstance", [] { return ClientLogger::getInstance(); });
    binder.method("log", &ClientLogger::log);
    binder.method("init", &ClientLogger::init);
    binder.method("setLogDir", &ClientLogger::setLogDir);
    binder.method("setServerUrl", &ClientLogger::setServerUrl);
    binder.method("setUploadInterval", &ClientLogger::setUploadInterval);
    binder.method("setMaxLogicLogSize", &ClientLogger::setMaxLogicLogSize);
    binder.method("setVersion", &ClientLogger::setVersion);
}
