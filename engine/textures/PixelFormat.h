#pragma once
// Texture pixel formats. The numbers are the ones the pixel-format rule
// files and scripts use.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class PixelFormat : int {
    RGBA8888 = 0,
    RGB888 = 1,
    RGB565 = 2,
    A8 = 3,
    I8 = 4,
    AI88 = 5,
    RGBA4444 = 6,
    RGBA5551 = 7,
    PVRTC4 = 8,
    PVRTC2 = 9,
    // Two-half layout: colour in the upper half of the image, alpha (as
    // red) in the lower half. Stored as RGB888.
    ETC = 10,
    Automatic = -1,
};

const char* pixelFormatName(PixelFormat format);
// "RGBA8888" … "PVRTC2"; false for an unknown name.
bool pixelFormatFromName(const std::string& name, PixelFormat& out);
unsigned bitsPerPixel(PixelFormat format);
bool isUploadable(PixelFormat format);

// Converts RGBA8888 pixels to `format` (the GL layout of that format;
// 16-bit formats in native byte order as GL expects).
std::vector<uint8_t> convertFromRGBA8888(const uint8_t* rgba, size_t pixelCount, PixelFormat format);

}  // namespace engine
