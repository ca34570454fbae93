#pragma once
// Temporary directories for tests.

#include <string>

namespace corvel_test {

// A new empty directory under /tmp whose name starts with "corvel-TAG-";
// the path ends with '/'. Fails the current test when none can be made.
std::string makeTempDir(const char* tag);

}  // namespace corvel_test
