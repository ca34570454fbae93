#pragma once
#include "engine/script/ScriptType.h"
// Random numbers for scripts, from the 48-bit generator (srand48/lrand48).

namespace tavrin {

class TvRandomUtils {
public:
    CORVEL_SCRIPT_CLASS("TvRandomUtils");
    // Seeds with `seed`, or with the current time when it is 0; returns the
    // seed used.
    static long sedRand(long seed);
    // A number from a to b inclusive (the bounds may come in either order).
    static int getRandom(int a, int b);
};

}  // namespace tavrin
