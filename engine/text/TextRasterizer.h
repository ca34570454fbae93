#pragma once
// Lays out and renders text with FreeType into an RGBA image: lines broken
// at line feeds and, with a box width, wrapped at spaces (a word wider than
// the box is split); lines aligned in the box; an optional stroke drawn
// under the fill.

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/text/TextAlignment.h"
#include "engine/textures/Image.h"

#include <string>

namespace engine {

struct TextStyle {
    std::string fontName = "Arial";
    float fontSize = 12;  // pixels
    Size box;             // pixels; zero width: no wrapping; zero height: the text's height
    TextHAlignment hAlignment = TextHAlignment::LEFT;
    TextVAlignment vAlignment = TextVAlignment::TOP;
    Color3B fill = Color3B(255, 255, 255);
    bool stroke = false;
    Color3B strokeColor = Color3B(0, 0, 0);
    float strokeSize = 1;  // pixels
};

struct RenderedText {
    RefPtr<Image> image;  // premultiplied RGBA, top row first
    int lineCount = 0;
    float lineHeight = 0;
    Size textSize;  // extent of the text itself, in pixels
};

// False when the font cannot be found or loaded. Empty text gives a
// transparent image of the box (at least 1×1).
bool renderText(const std::string& text, const TextStyle& style, RenderedText& out);

// Width and height of a text without a box (for callers that measure).
Size measureText(const std::string& text, const std::string& fontName, float fontSize);

}  // namespace engine
