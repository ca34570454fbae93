/*
 * Connects a script callback to the update client: one shared record of handler id and owning
 * engine is captured by both the report and the finish callback, so whichever releases first
 * clears the id and the other then does nothing.
 */
#include "net/update/UpdateClientScript.h"

#include <memory>

#include "engine/script/ScriptEngine.h"
#include "host/bridge/TvLuaEngine.h"
#include "net/update/CUpdateClient.h"

namespace update {

namespace {

// A script handler used from the rendering thread only.
struct ScriptHandler {
    int id = 0;
    engine::ScriptEngine* owner = nullptr;  // the state the handler lives in

    bool usable() const { return id > 0 && owner && engine::ScriptEngine::current() == owner; }
    void release() {
        if (usable()) owner->releaseHandler(id);
        // Cleared even when the owner is no longer the current engine, so later reports stop at
        // usable().
        id = 0;
    }
};

}  // namespace

void downloadFileForScript(const std::string& jsonText, int handler) {
    auto h = std::make_shared<ScriptHandler>();
    h->id = handler;
    h->owner = engine::ScriptEngine::current();
    auto report = [h](const std::string& text, int code) {
        if (!h->usable()) return;
        tavrin::TvLuaEngine* bridge = tavrin::TvLuaEngine::of(*h->owner);
        if (!bridge) return;
        h->owner->pushString(text);
        h->owner->pushInt(code);
        if (bridge->executeFunctionByHandler(h->id, 2) > 0) h->release();
    };
    CUpdateClient::getInstance()->update(jsonText, report, [h] { h->release(); });
}

}  // namespace update
