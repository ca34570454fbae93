#pragma once
// The movie clip tool (`corvel-mc`, also `corvel mc`):
//
//     convert IN.json OUT.bobj [--small-keys FILE]
//     convert --index symbols.plist SRC DST [--small-keys FILE]
//     inspect FILE [--symbol NAME] [--frames] [--textures INDEX] [--small-keys FILE]
//
// Exit codes: 0 done, 1 a file does not load or convert, 2 bad arguments.

#include <ostream>
#include <string>
#include <vector>

namespace tavrin {

int runMovieClipCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string movieClipCommandUsage();

}  // namespace tavrin
