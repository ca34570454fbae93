// corvel-mc: converts JSON animation files to binary ones and inspects
// either form (see movieclip/tool/MovieClipCommand.h).

#include <iostream>
#include <string>
#include <vector>

#include "movieclip/tool/MovieClipCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tavrin::runMovieClipCommand(args, std::cout, std::cerr);
}
