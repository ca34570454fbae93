/*
 * Runs the binary through the shell and gathers its output and exit code.
 */
#include "testsupport/CorvelProcess.h"

#include <sys/wait.h>

#include <cstdio>

namespace corvel_test {

namespace {

// Single quotes keep the shell from expanding anything; a quote inside closes, escapes and reopens
// them, so it's becomes 'it'\''s'.
std::string quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

}  // namespace

RunResult runCorvel(const std::vector<std::string>& args, CapturedOutput captured) {
    std::string command = quote(CORVEL_BINARY);
    for (const auto& a : args) command += " " + quote(a);
    command += captured == CapturedOutput::kBoth ? " 2>&1" : " 2>/dev/null";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    // The result still holds exit code -1 and no output.
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    // Output is read to its end first, as pclose waits for the command.
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace corvel_test
