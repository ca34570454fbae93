/*
 * Reads pixels back from the framebuffer that is bound at the time, turns the rows upside down and
 * wraps them in an Image, which can then be written as PNG.
 */
#include "engine/renderer/Screenshot.h"

#include "engine/renderer/GL.h"
#include "engine/renderer/RenderContext.h"

#include <vector>

namespace engine {

// x and y are pixels from the bottom left. Returns null for an empty size or a side above 16384.
RefPtr<Image> captureFramebuffer(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    // Vertices still pending in the batch would otherwise be absent from the picture.
    if (RenderContext* rc = RenderContext::current()) rc->flush();
    std::vector<uint8_t> rows((size_t)width * height * 4);
    // Rows come without padding, as the stride below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    std::vector<uint8_t> flipped(rows.size());
    const size_t stride = (size_t)width * 4;
    for (int r = 0; r < height; ++r)
        std::copy_n(rows.data() + (size_t)(height - 1 - r) * stride, stride, flipped.data() + (size_t)r * stride);
    auto image = makeRef<Image>();
    image->initWithRGBA(width, height, std::move(flipped), true);
    return image;
}

bool saveFramebufferToPNG(const std::string& path, int x, int y, int width, int height) {
    RefPtr<Image> image = captureFramebuffer(x, y, width, height);
    return image && image->saveToPNG(path, true);
}

}  // namespace engine
