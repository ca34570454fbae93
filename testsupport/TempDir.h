#pragma once
// Temporary directories and whole-file reads and writes for tests.

#include <string>

namespace corvel_test {

// A new empty directory under /tmp whose name starts with "corvel-TAG-";
// the path ends with '/'. Fails the current test when none can be made.
std::string makeTempDir(const char* tag);

// The whole file ("" when it cannot be read).
std::string readFile(const std::string& path);

// Writes the file, creating its parent directories.
void writeFile(const std::string& path, const std::string& content);

}  // namespace corvel_test
