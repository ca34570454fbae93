/*
 * Entry point that chooses between the movie clip tool, the usage text, the packer and the game
 * runner. Arguments after `mc` go to that tool untouched, before the runner's option parser sees
 * them. A command line the parser refuses gives exit code 2 with the usage on stderr, while `help`
 * prints it on stdout and returns 0.
 */
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/desktop/DesktopRunner.h"
#include "movieclip/tool/MovieClipCommand.h"
#include "platform/desktop/RunnerOptions.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "mc") {
        return tavrin::runMovieClipCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                           std::cerr);
    }
    std::string error;
    auto options = corvel::parseRunnerOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "corvel: %s\n\n%s", error.c_str(), corvel::runnerUsage().c_str());
        return 2;
    }
    if (options->command == "help") {
        std::fputs(corvel::runnerUsage().c_str(), stdout);
        return 0;
    }
    if (options->command == "pack") return corvel::packCommand(*options);
    const int code = corvel::runGame(*options);
    // Worker threads (task queue, logger uploads) are never joined: end the
    // process without running static destructors under their feet.
    std::fflush(nullptr);
    std::_Exit(code);
}
