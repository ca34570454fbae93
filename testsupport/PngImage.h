#pragma once
// Reading PNG files (screenshots the runtime wrote) for pixel checks.

#include <string>
#include <vector>

namespace corvel_test {

// An RGBA image, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// False when the file is missing or not a PNG.
bool readPng(const std::string& path, Image& image);

}  // namespace corvel_test
