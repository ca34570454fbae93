#pragma once
// Leveled text logger interface. Levels: 1 DEBUG, 2 INFO, 3 WARNING,
// 4 ERROR, 5 DESIGNER; lines below the logger's level are dropped by the
// concrete logger.

#include <string>

#include "engine/script/ScriptType.h"

namespace tavrin {

enum TvLogLevel {
    TV_LOG_DEBUG = 1,
    TV_LOG_INFO = 2,
    TV_LOG_WARNING = 3,
    TV_LOG_ERROR = 4,
    TV_LOG_DESIGNER = 5,
};

// The label written for a level; unknown levels are labelled "ERROR".
const char* tvLogLevelLabel(int level);

class TvLogger {
public:
    CORVEL_SCRIPT_CLASS("TvLogger");
    virtual ~TvLogger() = default;
    virtual void emit(int level, const std::string& text) = 0;

    void setLevel(int level) { m_level = level; }
    int getLevel() const { return m_level; }

    void debug(const std::string& text) { emit(TV_LOG_DEBUG, text); }
    void info(const std::string& text) { emit(TV_LOG_INFO, text); }
    void warning(const std::string& text) { emit(TV_LOG_WARNING, text); }
    void error(const std::string& text) { emit(TV_LOG_ERROR, text); }
    void designer(const std::string& text) { emit(TV_LOG_DESIGNER, text); }

    int m_level = TV_LOG_DEBUG;
};

}  // namespace tavrin
