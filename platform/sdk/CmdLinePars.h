#pragma once
// Launch parameters for scripts; the Android shell passes none.

#include <string>

class CmdLinePars {
public:
    static int getCmdLineParCount();
    // The i-th parameter, "" when out of range.
    static std::string getCmdLineParAt(int i);
};
