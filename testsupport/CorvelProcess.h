#pragma once
// Test support: runs the `corvel` command as a game programmer would and
// reads the screenshots it writes.

#include <string>
#include <vector>

namespace corveltest {

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error, interleaved
};

// Runs the corvel binary of this build with `args`.
RunResult runCorvel(const std::vector<std::string>& args);

// An RGBA image, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
bool readPng(const std::string& path, Image& image);

}  // namespace corveltest
