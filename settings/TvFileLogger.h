#pragma once
// A logger writing "[time][LABEL]text" lines to one file. Opening a file
// truncates it, so every process start begins its logs afresh.

#include "engine/script/ScriptType.h"
#include "settings/TvLogger.h"

#include <cstdio>
#include <string>

namespace tavrin {

class TvFileLogger : public TvLogger {
public:
    CORVEL_SCRIPT_CLASS("TvFileLogger", TvLogger);
    TvFileLogger() = default;
    ~TvFileLogger() override;
    TvFileLogger(const TvFileLogger&) = delete;
    TvFileLogger& operator=(const TvFileLogger&) = delete;

    // Closes any open file and opens `path` for writing from empty. A file
    // that cannot be opened leaves the logger silent.
    void setFileName(const std::string& path);
    const std::string& getFileName() const { return m_log_filename; }

    // Turning it on also flushes what is buffered.
    void setFastFlush(bool on);
    bool isFastFlush() const { return m_enable_fast_flush; }

    void emit(int level, const std::string& text) override;

    FILE* m_file_handler = nullptr;
    std::string m_log_filename;
    bool m_enable_fast_flush = false;
};

}  // namespace tavrin
