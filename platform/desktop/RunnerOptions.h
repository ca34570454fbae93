#pragma once
// Command line of the desktop runner:
//   corvel run PACKAGE_DIR [options]
//   corvel pack SRC OUT [--encrypt] [--compress]
//   corvel mc convert|inspect ...

#include <optional>
#include <string>
#include <vector>

namespace corvel {

struct RunnerOptions {
    std::string command;      // "run", "pack", "help"
    std::string packageDir;   // run: the game tree
    std::string packSource;   // pack
    std::string packOutput;   // pack
    bool encrypt = false;     // pack
    bool compress = false;    // pack

    bool headless = false;
    int width = 960;          // frame size in pixels
    int height = 640;
    long frames = -1;         // -1: until the window closes (headless: until os.exit)
    std::string screenshot;   // written after the last frame
    std::string inputFile;    // touch replay
    std::string dataDir;      // writable directory
    std::string shellFile;    // JSON answers of the platform shell
    std::string settingsFile; // build settings override (JSON)
    bool strict = false;      // exit non-zero after an uncaught script error
    bool print = false;       // script print() goes to standard output
    float keyboardHeight = 0; // headless soft keyboard height in points
};

struct SizePreset {
    const char* name;
    int width;
    int height;
};

// Named phone presets for --size (portrait unless named -landscape).
const std::vector<SizePreset>& sizePresets();

// Parses argv (without the program name). On failure returns nothing and
// sets `error` to a message for the user.
std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string& error);

std::string runnerUsage();

}  // namespace corvel
