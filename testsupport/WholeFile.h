#pragma once
// Whole-file reads and writes for tests (binary: every byte kept).

#include <optional>
#include <string>

namespace corvel_test {

// The whole file ("" when it cannot be read).
std::string readFile(const std::string& path);

// The whole file, or nothing when it cannot be opened: tells a missing file
// from an empty one.
std::optional<std::string> readFileIfPresent(const std::string& path);

// Writes the file, creating its parent directories; false when it could not
// be written whole.
bool writeFile(const std::string& path, const std::string& content);

}  // namespace corvel_test
