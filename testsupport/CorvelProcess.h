#pragma once
// Test support: runs the `corvel` command of this build as a game programmer
// would.

#include <string>
#include <vector>

namespace corvel_test {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// What RunResult::output holds.
enum class CapturedOutput {
    kBoth,                // standard output and standard error, interleaved
    kStandardOutputOnly,  // standard error discarded (for parsing what scripts print)
};

// Runs the corvel binary of this build with `args`.
RunResult runCorvel(const std::vector<std::string>& args, CapturedOutput captured = CapturedOutput::kBoth);

}  // namespace corvel_test
