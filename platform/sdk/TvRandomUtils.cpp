#include "platform/sdk/TvRandomUtils.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace tavrin {

long TvRandomUtils::sedRand(long seed) {
    if (seed == 0) seed = static_cast<long>(std::time(nullptr));
    srand48(seed);
    return seed;
}

int TvRandomUtils::getRandom(int a, int b) {
    // b < a would make the range empty (b = a − 1 divides by zero).
    if (b < a) std::swap(a, b);
    int64_t range = static_cast<int64_t>(b) - a + 1;  // up to 2^32, no int overflow
    return static_cast<int>(a + static_cast<int64_t>(lrand48()) % range);
}

}  // namespace tavrin
