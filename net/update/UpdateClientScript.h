#pragma once
// What app.downloadFile(jsonText, handler) does: starts an update whose
// reports call the script handler (text, code) on the rendering thread.
// The handler is released when it returns a number > 0 (later reports of
// that update reach nobody), and after the update's last report.

#include <string>

namespace update {

// `handler` is an engine handler id, owned from here on.
void downloadFileForScript(const std::string& jsonText, int handler);

}  // namespace update
