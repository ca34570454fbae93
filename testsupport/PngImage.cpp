/*
 * Decodes a PNG file into memory with libpng's simplified API.
 */
#include "testsupport/PngImage.h"

#include <png.h>

namespace corvel_test {

bool readPng(const std::string& path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // Set before the size is computed: RGBA takes 4 bytes a pixel whatever the file holds, so 10
    // by 10 pixels need 400.
    png.format = PNG_FORMAT_RGBA;
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

}  // namespace corvel_test
