/*
 * Describes the texture formats in one table and repacks RGBA8888 pixels into the uncompressed
 * ones. Name and depth lookups scan the table, while the conversion is a switch that handles each
 * format by itself. A new format therefore needs a table row, a conversion case and a look at
 * isUploadable.
 */
#include "engine/textures/PixelFormat.h"

#include <cstring>

namespace engine {

namespace {
struct FormatInfo {
    PixelFormat format;
    const char* name;
    unsigned bpp;
};
// ETC has 24 bits because its pixels are kept as RGB888. Automatic has no row, so lookups on it
// reach their fallback values.
const FormatInfo kFormats[] = {
    {PixelFormat::RGBA8888, "RGBA8888", 32}, {PixelFormat::RGB888, "RGB888", 24},
    {PixelFormat::RGB565, "RGB565", 16},     {PixelFormat::A8, "A8", 8},
    {PixelFormat::I8, "I8", 8},              {PixelFormat::AI88, "AI88", 16},
    {PixelFormat::RGBA4444, "RGBA4444", 16}, {PixelFormat::RGBA5551, "RGBA5551", 16},
    {PixelFormat::PVRTC4, "PVRTC4", 4},      {PixelFormat::PVRTC2, "PVRTC2", 2},
    {PixelFormat::ETC, "ETC", 24},
};

// The weights add up to 1000 and the 500 rounds to nearest, so white stays 255 and pure green
// gives 150185 / 1000 = 150.
inline uint8_t intensity(const uint8_t* p) { return (uint8_t)((p[0] * 299u + p[1] * 587u + p[2] * 114u + 500u) / 1000u); }
// Here i counts 16-bit pixels, not bytes; memcpy stores the value in native byte order without
// needing aligned memory.
inline void put16(std::vector<uint8_t>& out, size_t i, uint16_t v) { std::memcpy(&out[i * 2], &v, 2); }
}  // namespace

const char* pixelFormatName(PixelFormat format) {
    for (const auto& f : kFormats)
        if (f.format == format) return f.name;
    return "Automatic";
}

// ETC is in the table but refused by name. On failure out is left untouched.
bool pixelFormatFromName(const std::string& name, PixelFormat& out) {
    for (const auto& f : kFormats)
        if (name == f.name && f.format != PixelFormat::ETC) {
            out = f.format;
            return true;
        }
    return false;
}

unsigned bitsPerPixel(PixelFormat format) {
    for (const auto& f : kFormats)
        if (f.format == format) return f.bpp;
    return 32;
}

// The PVRTC formats have no conversion below, and Automatic is not a real layout.
bool isUploadable(PixelFormat format) {
    return format != PixelFormat::PVRTC4 && format != PixelFormat::PVRTC2 && format != PixelFormat::Automatic;
}

std::vector<uint8_t> convertFromRGBA8888(const uint8_t* in, size_t n, PixelFormat format) {
    std::vector<uint8_t> out;
    switch (format) {
        case PixelFormat::RGBA8888:
            out.assign(in, in + n * 4);
            break;
        case PixelFormat::RGB888:
        case PixelFormat::ETC:
            out.resize(n * 3);
            for (size_t i = 0; i < n; ++i) std::memcpy(&out[i * 3], in + i * 4, 3);
            break;
        case PixelFormat::RGB565:
            out.resize(n * 2);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* p = in + i * 4;
                // Low bits are cut off, not rounded: (255, 128, 0) becomes 31, 32, 0 and packs to
                // 0xFC00.
                put16(out, i, uint16_t(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3)));
            }
            break;
        case PixelFormat::A8:
            out.resize(n);
            for (size_t i = 0; i < n; ++i) out[i] = in[i * 4 + 3];
            break;
        case PixelFormat::I8:
            out.resize(n);
            for (size_t i = 0; i < n; ++i) out[i] = intensity(in + i * 4);
            break;
        case PixelFormat::AI88:
            out.resize(n * 2);
            for (size_t i = 0; i < n; ++i) {
                // Written byte by byte, so intensity comes first and alpha second whatever the
                // machine's byte order.
                out[i * 2] = intensity(in + i * 4);
                out[i * 2 + 1] = in[i * 4 + 3];
            }
            break;
        case PixelFormat::RGBA4444:
            out.resize(n * 2);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* p = in + i * 4;
                put16(out, i, uint16_t(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4)));
            }
            break;
        case PixelFormat::RGBA5551:
            out.resize(n * 2);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* p = in + i * 4;
                // Alpha shrinks to one bit with the cut at the middle: 127 becomes 0 and 128
                // becomes 1. Opaque red packs to 0xF801.
                put16(out, i,
                      uint16_t(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) | (p[3] >= 128 ? 1 : 0)));
            }
            break;
        // PVRTC and Automatic give an empty vector, which is how a caller can tell that nothing
        // was converted.
        default:
            break;
    }
    return out;
}

}  // namespace engine
