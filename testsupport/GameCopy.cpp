/*
 * Builds a runnable game folder from a game and the shared bridge file.
 */
#include "testsupport/GameCopy.h"

namespace fs = std::filesystem;

namespace corvel_test {

void copyGame(const fs::path& game, const fs::path& to) {
    fs::copy(game, to, fs::copy_options::recursive);
    // copy_file does not overwrite by default, so a game already holding this file makes it throw.
    fs::copy_file(fs::path(CORVEL_SOURCE_DIR) / "examples" / "bootstrap-lib" / "script" / "bootstrap" / "TvBridge.lua",
                  to / "script" / "bootstrap" / "TvBridge.lua");
}

}  // namespace corvel_test
