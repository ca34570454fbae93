/*
 * Runs a game in a child process on a fresh copy, so the source folder is not what the run works
 * in. The work folder is emptied, the game copied in, the command run to its end, and its standard
 * output then filtered line by line. The caller gets the exit code and full output as well,
 * whatever the code is.
 */
#include "widgets/tests/RunGame.h"

#include <filesystem>
#include <regex>
#include <sstream>

#include "testsupport/CorvelProcess.h"
#include "testsupport/GameCopy.h"

namespace fs = std::filesystem;

namespace widgettest {

GameRun runGame(const std::string& gameDir, const std::string& name, const std::string& replay, int frames,
                const std::string& linePattern, const std::vector<std::string>& extraArgs) {
    // One work copy a game folder: two games may share a name, and their
    // tests run at the same time.
    std::string key = fs::relative(gameDir, CORVEL_SOURCE_DIR).generic_string();
    for (char& c : key) {
        // Flattens the path to one folder level: "a/b/table" with name "drag" becomes
        // "a_b_table-drag".
        if (c == '/') c = '_';
    }
    const fs::path work = fs::path(CORVEL_BINARY_DIR) / "test-work" / "widgets" / (key + "-" + name);
    fs::remove_all(work);
    fs::create_directories(work / "data");
    corvel_test::copyGame(gameDir, work / "game");
    std::vector<std::string> args = {"run", (work / "game").string(), "--headless", "--print", "--strict",
                                     "--frames", std::to_string(frames), "--data", (work / "data").string(),
                                     "--input", (work / "game" / replay).string()};
    for (const std::string& a : extraArgs) args.push_back(a);
    const corvel_test::RunResult run = corvel_test::runCorvel(args, corvel_test::CapturedOutput::kStandardOutputOnly);
    GameRun result;
    result.exitCode = run.exitCode;
    result.output = run.output;
    const std::regex pattern(linePattern);
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        // The pattern must match the whole line, not just a part of it.
        if (std::regex_match(line, pattern)) result.lines.push_back(line);
    }
    return result;
}

}  // namespace widgettest
