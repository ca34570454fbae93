#pragma once
// Runs one of the widget test games with the `corvel` command (headless,
// with a touch replay) and gives back the printed lines that match a
// pattern.

#include <string>
#include <vector>

namespace widgettest {

struct GameRun {
    int exitCode = -1;
    std::string output;
    std::vector<std::string> lines;  // the matching lines
};

// `gameDir` holds script/ and the replay file; `name` names the work copy.
GameRun runGame(const std::string& gameDir, const std::string& name, const std::string& replay, int frames,
                const std::string& linePattern, const std::vector<std::string>& extraArgs = {});

}  // namespace widgettest
