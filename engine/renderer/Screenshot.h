#pragma once
// Reading the frame back: the pixels of the current framebuffer as an
// image (top row first), or straight into a PNG file.

#include "engine/base/RefPtr.h"
#include "engine/textures/Image.h"

#include <string>

namespace engine {

RefPtr<Image> captureFramebuffer(int x, int y, int width, int height);
bool saveFramebufferToPNG(const std::string& path, int x, int y, int width, int height);

}  // namespace engine
