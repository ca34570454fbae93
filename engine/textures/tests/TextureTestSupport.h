#pragma once
// Helpers for texture tests: a scratch directory, small generated PNG
// files, and drawing a texture over a rectangle of the frame.

#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/tests/GLTestSupport.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "testsupport/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace testing_gl {

// One folder for the generated files of a test program (ends with '/'),
// removed when the program ends.
inline const std::string& scratchDir() {
    static const struct Scratch {
        std::string path = corvel_test::makeTempDir("textures");
        ~Scratch() { std::filesystem::remove_all(path); }
    } scratch;
    return scratch.path;
}

// RGBA bytes from a function of (x, y), top row y = 0.
template <class F>
std::vector<uint8_t> pixelBytes(int w, int h, F pixel) {
    std::vector<uint8_t> rgba((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = pixel(x, y);
            uint8_t* p = &rgba[((size_t)y * w + x) * 4];
            p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
        }
    return rgba;
}

// An image filled from a function of (x, y), top row y = 0.
template <class F>
RefPtr<Image> makeImage(int w, int h, F pixel, bool alpha = true) {
    auto img = makeRef<Image>();
    img->initWithRGBA(w, h, pixelBytes(w, h, pixel), alpha);
    return img;
}

// A texture filled the same way; null when the image or the texture
// refuses the pixels.
template <class F>
RefPtr<Texture2D> makeTexture(int w, int h, F pixel, bool premultiplied = false,
                              PixelFormat format = PixelFormat::RGBA8888) {
    RefPtr<Image> image = makeRef<Image>();
    RefPtr<Texture2D> t = makeRef<Texture2D>();
    if (!image->initWithRGBA(w, h, pixelBytes(w, h, pixel), true, premultiplied) ||
        !t->initWithImage(image.get(), format))
        return nullptr;
    return t;
}

inline std::string writePNG(const std::string& name, int w, int h, Color4B c, bool alpha = true) {
    std::string path = scratchDir() + name;
    makeImage(w, h, [&](int, int) { return c; })->saveToPNG(path, alpha);
    return path;
}

// Draws the whole texture over `r` (points = pixels in the test frame);
// image row 0 at the top of the rectangle.
inline void drawTexture(Texture2D* t, const Rect& r, BlendFunc blend, Color4B tint = Color4B(255, 255, 255, 255),
                        GLProgram* program = nullptr) {
    DrawState s;
    s.program = program ? program : t->getDefaultProgram();
    s.texture = t->getName();
    s.blend = blend;
    float vmax = t->isETC() ? 0.5f : 1.0f;
    QuadVertices q;
    q.bl = {r.getMinX(), r.getMinY(), tint, 0, vmax};
    q.br = {r.getMaxX(), r.getMinY(), tint, 1, vmax};
    q.tl = {r.getMinX(), r.getMaxY(), tint, 0, 0};
    q.tr = {r.getMaxX(), r.getMaxY(), tint, 1, 0};
    renderContext().drawQuads(s, &q, 1);
}

}  // namespace testing_gl
}  // namespace engine
