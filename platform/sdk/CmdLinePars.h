#pragma once
// Launch parameters for scripts; the Android shell passes none.

#include <string>

#include "engine/script/ScriptType.h"

class CmdLinePars {
public:
    CORVEL_SCRIPT_CLASS("CmdLinePars");
    static int getCmdLineParCount();
    // The i-th parameter, "" when out of range.
    static std::string getCmdLineParAt(int i);
};
