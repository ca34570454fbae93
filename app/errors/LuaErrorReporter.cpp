/*
 * Takes each script error from the engine to the log, an optional message box, and then either the
 * script's hook or a posted form. installLuaErrorReporter registers log_lua_error_message with the
 * engine; from there a report passes through errorReportFields and postErrorReport to the custom
 * poster or the task queue. The settings are read again for every error, so a changed flag applies
 * to the next one. The settings pointer and the poster are process-wide, shared by all engines and
 * not locked.
 */
#include "app/errors/LuaErrorReporter.h"

#include <lua.hpp>

#include "engine/base/Log.h"
#include "engine/script/ScriptEngine.h"
#include "net/http/CommunicationManager.h"
#include "net/http/PostCommunicationTask.h"
#include "settings/AppInformation.h"

namespace {

// Not owned: the settings must live as long as errors can be reported. Null selects the shared
// instance.
AppInformation* g_settings = nullptr;

AppInformation& settingsStore() { return g_settings ? *g_settings : *AppInformation::getInstance(); }

corvel::ErrorReportPoster& poster() {
    // Starts empty, which makes postErrorReport use queuePostTask until a poster is set.
    static corvel::ErrorReportPoster p;
    return p;
}

void queuePostTask(const std::string& url, const ErrorReportFields& fields) {
    auto* task = new PostCommunicationTask(url.c_str());
    for (const auto& field : fields) task->addField(field.first.c_str(), field.second.c_str());
    // Nothing here deletes the task, so it has to release itself. The flag is set before addTask
    // because the queue may run the task from then on.
    task->releaseWhenFinished = true;
    CommunicationManager::instance()->addTask(task);
}

bool isEngineHandlerCall(const std::string& functionName) {
    return functionName == "executeFunctionByHandler";
}

// The script's own hook. Called in protected mode: a failing hook must not
// bring the process down, and is not reported again (that could loop).
void callScriptHook(engine::ScriptEngine& engine, const std::string& functionName, int callSiteNumber,
                    const std::string& message) {
    lua_State* L = engine.getLuaState();
    // Both ways out reset the stack to this height, so the caller's values stay in place whether
    // the hook is missing, succeeds or fails.
    const int top = lua_gettop(L);
    lua_getglobal(L, "TvLogLuaError");
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return;
    }
    // Pushed with its length, so a zero byte inside the text does not cut it short.
    lua_pushlstring(L, functionName.data(), functionName.size());
    lua_pushinteger(L, callSiteNumber);
    lua_pushlstring(L, message.data(), message.size());
    // Takes three arguments and keeps no results. On failure Lua leaves one error object on the
    // stack, and lua_tostring gives null when that is neither a string nor a number.
    if (lua_pcall(L, 3, 0, 0) != 0) {
        const char* error = lua_tostring(L, -1);
        engine::log("[LUA ERROR] TvLogLuaError failed: %s", error ? error : "(error object is not a string)");
    }
    lua_settop(L, top);
}

}  // namespace

void log_lua_error_message(engine::ScriptEngine& engine, const std::string& functionName, int callSiteNumber,
                           const std::string& message) {
    AppInformation& settings = settingsStore();
    engine::log("[LUA ERROR] %s (%d): %s", functionName.c_str(), callSiteNumber, message.c_str());
    // The debug file gets lines only for errors under this one function name; other errors reach
    // just the general log above.
    if (isEngineHandlerCall(functionName)) {
        if (settings.app_game_name.empty()) settings.fileDebugLog(std::string("[LUA ERROR] no game name"));
        else settings.fileDebugLog("[LUA ERROR] game: " + settings.app_game_name);
        settings.fileDebugLog("[LUA ERROR] " + message);
    }
    if (settings.enable_lua_error_alert) engine::messageBox(message, functionName);
    // The hook and the post exclude each other: without catch_lua_error_in_c no form is sent, even
    // when the script defines no hook.
    if (!settings.catch_lua_error_in_c) {
        callScriptHook(engine, functionName, callSiteNumber, message);
        return;
    }
    corvel::postErrorReport(settings.error_submit_url, corvel::errorReportFields(settings, functionName, message));
}

namespace corvel {

void installLuaErrorReporter(engine::ScriptEngine& engine, AppInformation* settings) {
    // A later installation replaces the settings for engines installed earlier too.
    g_settings = settings;
    engine::ScriptEngine* target = &engine;
    engine.setErrorReporter([target](const std::string& operation, int callSite, const std::string& message) {
        log_lua_error_message(*target, operation, callSite, message);
    });
}

ErrorReportFields errorReportFields(const AppInformation& settings, const std::string& functionName,
                                    const std::string& message) {
    ErrorReportFields fields = {
        {"function_name", functionName},
        {"error_message", message},
        {"app_platform", settings.app_platform},
        {"version", settings.currentVersion == "dev" ? std::string("0") : settings.currentVersion},
        {"pid", settings.getValue("pid")},
        {"uid", settings.getValue("uid")},
        {"section_id", settings.getValue("section_id")},
    };
    if (!settings.app_game_name.empty()) fields.emplace_back("game", settings.app_game_name);
    return fields;
}

void setErrorReportPoster(ErrorReportPoster p) { poster() = std::move(p); }

void postErrorReport(const std::string& url, const ErrorReportFields& fields) {
    // An empty address stops the report before a custom poster is asked, so that poster never sees
    // an empty url.
    if (url.empty()) {
        engine::log("[LUA ERROR] no error_submit_url: report not sent");
        return;
    }
    if (poster()) poster()(url, fields);
    else queuePostTask(url, fields);
}

}  // namespace corvel
