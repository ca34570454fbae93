/*
 * Turns formatted messages into lines and hands them to a replaceable sink, or to stderr while
 * none is set. Formatting happens before the lock is taken, and one mutex covers both delivering a
 * line and swapping the sink. Message boxes go through a separate handler with a stdout fallback.
 */
#include "engine/base/Log.h"

#include "engine/base/StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex g_logMutex;
LogSink& sink() {
    // Allocated once and not deleted, so code running in static destructors can still log.
    static LogSink* s = new LogSink();
    return *s;
}
MessageBoxHandler& boxHandler() {
    static MessageBoxHandler* h = new MessageBoxHandler();
    return *h;
}
}  // namespace

void logText(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (sink()) {
        // The sink runs with the mutex held, so it must not log or call setLogSink itself: the
        // mutex is not recursive.
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatTextV(format, args);
    va_end(args);
    logText(line);
}

void setLogSink(LogSink s) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    sink() = std::move(s);
}

void messageBox(const std::string& text, const std::string& title) {
    // Calling a copy lets the handler replace itself while it runs.
    MessageBoxHandler handler = boxHandler();
    if (handler) {
        handler(text, title);
    } else {
        std::fprintf(stdout, "[message box] %s: %s\n", title.c_str(), text.c_str());
        std::fflush(stdout);
    }
}

void setMessageBoxHandler(MessageBoxHandler handler) { boxHandler() = std::move(handler); }

}  // namespace engine
