#pragma once
// The script error reporter: every script error caught by the bridge and
// the engine ends here.
//
//  1. With enable_lua_error_alert, the message box shows the message
//     (titled with the function name).
//  2. Without catch_lua_error_in_c, the script global TvLogLuaError (when it
//     is a function) gets (functionName, callSiteNumber, message).
//  3. Otherwise the report is posted as a form to error_submit_url
//     (fire-and-forget through the HTTP task queue).
// Errors reached from engine-handler calls also go to the "debug" log.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class AppInformation;

namespace engine {
class ScriptEngine;
}

using ErrorReportFields = std::vector<std::pair<std::string, std::string>>;

void log_lua_error_message(engine::ScriptEngine& engine, const std::string& functionName, int callSiteNumber,
                           const std::string& message);

namespace corvel {

// Makes log_lua_error_message the engine's error reporter. `settings`
// defaults to the process-wide store.
void installLuaErrorReporter(engine::ScriptEngine& engine, AppInformation* settings = nullptr);

// The form fields of a report, in order: function_name, error_message,
// app_platform, version ("0" for a "dev" build), pid, uid, section_id, and
// game when the game name is not empty.
ErrorReportFields errorReportFields(const AppInformation& settings, const std::string& functionName,
                                    const std::string& message);

// Where the form goes. The default queues a PostCommunicationTask that is
// released when finished; null restores it.
using ErrorReportPoster = std::function<void(const std::string& url, const ErrorReportFields& fields)>;
void setErrorReportPoster(ErrorReportPoster poster);
void postErrorReport(const std::string& url, const ErrorReportFields& fields);

}  // namespace corvel
