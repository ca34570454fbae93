/*
 * Writes timestamped lines to a single file, dropping those below the logger's level. setFileName
 * must succeed before emit writes anything.
 */
#include "settings/TvFileLogger.h"

#include <ctime>

namespace tavrin {

const char* tvLogLevelLabel(int level) {
    switch (level) {
        case TV_LOG_DEBUG: return "DEBUG";
        case TV_LOG_INFO: return "INFO";
        case TV_LOG_WARNING: return "WARNING";
        case TV_LOG_ERROR: return "ERROR";
        case TV_LOG_DESIGNER: return "DESIGNER";
        default: return "ERROR";
    }
}

TvFileLogger::~TvFileLogger() {
    if (m_file_handler) std::fclose(m_file_handler);
}

void TvFileLogger::setFileName(const std::string& path) {
    // Kept even if opening fails, so getFileName returns the requested path.
    m_log_filename = path;
    if (m_file_handler) {
        std::fclose(m_file_handler);
        m_file_handler = nullptr;
    }
    m_file_handler = std::fopen(path.c_str(), "w");
}

// Turning it off leaves later lines in the stdio buffer until it fills or the file is closed.
void TvFileLogger::setFastFlush(bool on) {
    m_enable_fast_flush = on;
    if (on && m_file_handler) std::fflush(m_file_handler);
}

void TvFileLogger::emit(int level, const std::string& text) {
    // With m_level at 3, levels 1 and 2 are dropped and 3 is written.
    if (!m_file_handler || level < m_level) return;
    char when[100] = {0};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(m_file_handler, "[%s][%s]%s\n", when, tvLogLevelLabel(level), text.c_str());
    if (m_enable_fast_flush) std::fflush(m_file_handler);
}

}  // namespace tavrin
