#pragma once
// A game folder copied for a test run, with the reference bridge file that
// every game carries in script/bootstrap/.

#include <filesystem>

namespace corvel_test {

// Copies the folder `game` into `to` and adds the bridge file.
void copyGame(const std::filesystem::path& game, const std::filesystem::path& to);

}  // namespace corvel_test
