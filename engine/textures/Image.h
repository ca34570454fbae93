#pragma once
// A decoded image: RGBA, 8 bits a channel, top row first. PNG and JPEG
// are decoded; PNG is written.

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image : public Ref {
public:
    // Decoded pixels without an engine object around them, for decoding
    // on threads other than the rendering thread.
    struct Pixels {
        int width = 0, height = 0;
        bool hasAlpha = false, premultiplied = false;
        std::vector<uint8_t> rgba;
    };
    static bool decode(const uint8_t* data, size_t length, Pixels& out);
    static bool decodeFile(const std::string& path, Pixels& out);

    Image() = default;
    bool initWithPixels(Pixels&& pixels);

    bool initWithFile(const std::string& path);
    bool initWithImageData(const uint8_t* data, size_t length);
    bool initWithRGBA(int width, int height, std::vector<uint8_t> rgba, bool hasAlpha, bool premultiplied = false);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const uint8_t* getData() const { return m_pixels.data(); }
    size_t getDataLength() const { return m_pixels.size(); }
    bool hasAlpha() const { return m_hasAlpha; }
    bool isPremultipliedAlpha() const { return m_premultiplied; }
    void premultiplyAlpha();

    bool saveToPNG(const std::string& path, bool withAlpha = true) const;

    // Decoded images with alpha are premultiplied unless this is off.
    static void setPremultiplyOnLoad(bool enabled);
    static bool premultiplyOnLoad();

    // Images larger than this on either side are refused.
    static constexpr int kMaxSide = 8192;

private:
    std::vector<uint8_t> m_pixels;
    int m_width = 0, m_height = 0;
    bool m_hasAlpha = false;
    bool m_premultiplied = false;
};

}  // namespace engine
