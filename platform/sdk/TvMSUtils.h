#pragma once
// Wall-clock time for scripts; days are counted in UTC.

#include <cstdint>

#include "engine/script/ScriptType.h"

namespace tavrin {

class TvMSUtils {
public:
    CORVEL_SCRIPT_CLASS("TvMSUtils");
    static int64_t getMillisecond();
    static int64_t getSecond();
    // True when `seconds` falls on the current UTC day.
    static bool isSameToday(int64_t seconds);
};

}  // namespace tavrin
