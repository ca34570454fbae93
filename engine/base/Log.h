#pragma once
// The engine log: developer lines, written to standard error (and, on
// Android, to the system log by the shell's sink).

#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logText(const std::string& line);

// Replaces where log lines go (tests capture them). Null restores stderr.
using LogSink = std::function<void(const std::string&)>;
void setLogSink(LogSink sink);

// The platform's modal message box; desktop headless prints it.
using MessageBoxHandler = std::function<void(const std::string& text, const std::string& title)>;
void messageBox(const std::string& text, const std::string& title);
void setMessageBoxHandler(MessageBoxHandler handler);

}  // namespace engine
