/*
 * Reads the system clock, which can jump when the time is set.
 */
#include "platform/sdk/TvMSUtils.h"

#include <sys/time.h>

namespace tavrin {

int64_t TvMSUtils::getMillisecond() {
    timeval now {};
    gettimeofday(&now, nullptr);
    // Microseconds are cut, not rounded: 5 s and 678901 µs give 5678.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

int64_t TvMSUtils::getSecond() {
    timeval now {};
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec);
}

bool TvMSUtils::isSameToday(int64_t seconds) { return seconds / 86400 == getSecond() / 86400; }

}  // namespace tavrin
