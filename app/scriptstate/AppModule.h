#pragma once
// The download result constants and the script module `app`
// (app.downloadFile(jsonText, handler) and the same constants).

#include <functional>
#include <string>

struct lua_State;

namespace corvel {

// Global DOWNLOAD_* constants.
void registerUpdateClientError(lua_State* L);
// The module `app` in the global table.
void register_all_app(lua_State* L);

// What app.downloadFile does with the request text and the engine handler
// it was given (the handler is then owned by the callee). The update client
// installs itself here; until then the call is logged and the handler
// released.
using DownloadFileHandler = std::function<void(const std::string& jsonText, int handler)>;
void setDownloadFileHandler(DownloadFileHandler handler);

}  // namespace corvel
