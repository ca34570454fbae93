/*
 * Turns PNG or JPEG bytes into RGBA pixels and writes images back as PNG, using the stb libraries
 * compiled privately into this source. Loading runs from file to bytes to a plain Pixels struct,
 * which is then moved into an Image through initWithRGBA, the one place that sets the size and
 * pixels together. Colour may be multiplied by alpha while decoding or later on request, and a
 * flag travels with the pixels to record it.
 */
#include "engine/textures/Image.h"

#include "engine/base/Log.h"
#include "engine/textures/ResourceFile.h"

#include <atomic>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {
// Atomic because decode may run on other threads while the setting is read or changed.
std::atomic<bool> g_premultiplyOnLoad{true};
}

void Image::setPremultiplyOnLoad(bool enabled) { g_premultiplyOnLoad = enabled; }
bool Image::premultiplyOnLoad() { return g_premultiplyOnLoad; }

bool Image::decodeFile(const std::string& path, Pixels& out) {
    std::vector<uint8_t> bytes;
    if (!readResourceFile(path, bytes)) {
        log("Image: cannot read %s", path.c_str());
        return false;
    }
    if (!decode(bytes.data(), bytes.size(), out)) {
        log("Image: cannot decode %s", path.c_str());
        return false;
    }
    return true;
}

bool Image::decode(const uint8_t* data, size_t length, Pixels& out) {
    // The upper bound also keeps the casts to int below exact: 64 MiB is 67108864. Every refusal
    // in this method comes before out is written, so a failed decode leaves it as it was.
    if (!data || length == 0 || length > kMaxResourceFileBytes) return false;
    int w = 0, h = 0, channels = 0;
    // Check the header first so that a huge declared size is refused
    // before anything is allocated for it.
    if (!stbi_info_from_memory(data, (int)length, &w, &h, &channels)) return false;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    // The final 4 asks for RGBA output whatever the file holds; channels still reports the file's
    // own count, where 2 is grey with alpha and 4 is RGBA.
    stbi_uc* pixels = stbi_load_from_memory(data, (int)length, &w, &h, &channels, 4);
    if (!pixels) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + (size_t)w * h * 4);
    stbi_image_free(pixels);
    out.hasAlpha = channels == 2 || channels == 4;
    out.premultiplied = false;
    if (out.hasAlpha && g_premultiplyOnLoad) {
        for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
            unsigned a = out.rgba[i + 3];
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100, and alpha
            // 255 leaves 200 unchanged.
            for (int c = 0; c < 3; ++c) out.rgba[i + c] = (uint8_t)((out.rgba[i + c] * a + 127) / 255);
        }
        out.premultiplied = true;
    }
    return true;
}

bool Image::initWithPixels(Pixels&& p) {
    return initWithRGBA(p.width, p.height, std::move(p.rgba), p.hasAlpha, p.premultiplied);
}

bool Image::initWithFile(const std::string& path) {
    Pixels p;
    return decodeFile(path, p) && initWithPixels(std::move(p));
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    Pixels p;
    return decode(data, length, p) && initWithPixels(std::move(p));
}

bool Image::initWithRGBA(int width, int height, std::vector<uint8_t> rgba, bool hasAlpha, bool premultiplied) {
    // Tested before any member changes, so a refused call keeps the old image. A 2×2 image needs
    // exactly 16 bytes.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != (size_t)width * height * 4)
        return false;
    m_width = width;
    m_height = height;
    m_pixels = std::move(rgba);
    m_hasAlpha = hasAlpha;
    m_premultiplied = premultiplied;
    return true;
}

void Image::premultiplyAlpha() {
    // A second pass would darken the picture: 100 at alpha 128 becomes 50, then 25.
    if (m_premultiplied) return;
    for (size_t i = 0; i + 3 < m_pixels.size(); i += 4) {
        unsigned a = m_pixels[i + 3];
        for (int c = 0; c < 3; ++c) m_pixels[i + c] = (uint8_t)((m_pixels[i + c] * a + 127) / 255);
    }
    m_premultiplied = true;
}

bool Image::saveToPNG(const std::string& path, bool withAlpha) const {
    if (m_pixels.empty()) return false;
    int ok;
    if (withAlpha) {
        ok = stbi_write_png(path.c_str(), m_width, m_height, 4, m_pixels.data(), m_width * 4);
    } else {
        // The writer wants tightly packed rows, so every fourth byte is dropped into a copy with a
        // stride of three bytes a pixel.
        std::vector<uint8_t> rgb((size_t)m_width * m_height * 3);
        for (size_t p = 0, n = (size_t)m_width * m_height; p < n; ++p)
            for (int c = 0; c < 3; ++c) rgb[p * 3 + c] = m_pixels[p * 4 + c];
        ok = stbi_write_png(path.c_str(), m_width, m_height, 3, rgb.data(), m_width * 3);
    }
    if (!ok) log("Image: cannot write %s", path.c_str());
    return ok != 0;
}

}  // namespace engine
