/*
 * Renders a string into a texture of its own and shows it as a sprite. The setters store their
 * value and call updateTexture, which rasterises the whole text again, so each such call costs a
 * full render. Sizes are kept in points and converted to pixels for the rasteriser, then back for
 * the sprite's rectangle.
 */
#include "engine/text/LabelTTF.h"

#include "engine/base/Log.h"

namespace engine {

LabelTTF* LabelTTF::create() { return create("", "Arial", 12); }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& font, float size) {
    return create(text, font, size, Size(), TextHAlignment::LEFT, TextVAlignment::TOP);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& font, float size, const Size& box,
                           TextHAlignment h, TextVAlignment v) {
    auto* l = new LabelTTF();
    if (!l->initWithString(text, font, size, box, h, v)) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& font, float size, const Size& box,
                              TextHAlignment h, TextVAlignment v) {
    if (!Sprite::init()) return false;
    m_text = text;
    m_style.fontName = font.empty() ? "Arial" : font;
    m_fontSize = size;
    m_dimensions = box;
    m_style.hAlignment = h;
    m_style.vAlignment = v;
    // Until this is set updateTexture does nothing, so setters called earlier only store their
    // values. Initialisation succeeds even if the render fails; isRendered tells the difference.
    m_initialised = true;
    updateTexture();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    // The same text is rendered again if the last render failed.
    if (text == m_text && m_rendered) return;
    m_text = text;
    updateTexture();
}

void LabelTTF::setFontName(const std::string& name) {
    m_style.fontName = name.empty() ? "Arial" : name;
    updateTexture();
}

void LabelTTF::setFontSize(float size) {
    m_fontSize = size;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& box) {
    m_dimensions = box;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment a) {
    m_style.hAlignment = a;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(TextVAlignment a) {
    m_style.vAlignment = a;
    updateTexture();
}

void LabelTTF::setFontFillColor(const Color3B& c) {
    m_style.fill = c;
    updateTexture();
}

void LabelTTF::enableStroke(const Color3B& c, float size) {
    m_style.stroke = size > 0;
    m_style.strokeColor = c;
    m_style.strokeSize = size;
    updateTexture();
}

void LabelTTF::disableStroke() {
    m_style.stroke = false;
    updateTexture();
}

void LabelTTF::updateTexture() {
    if (!m_initialised) return;
    const float scale = Texture2D::getContentScaleFactor();
    m_style.fontSize = m_fontSize * scale;
    m_style.box = m_dimensions * scale;
    RenderedText rendered;
    m_rendered = renderText(m_text, m_style, rendered);
    if (!m_rendered) {
        setTexture(nullptr);
        // A failed render shows nothing, but the label keeps its box as content size.
        setTextureRect(Rect(), false, m_dimensions);
        m_lineCount = 0;
        return;
    }
    // The local reference takes over the one from new, so the texture is released on the early
    // return below.
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(rendered.image.get(), PixelFormat::RGBA8888)) {
        m_rendered = false;
        return;
    }
    m_lineCount = rendered.lineCount;
    setTexture(texture.get());
    Size px((float)rendered.image->getWidth(), (float)rendered.image->getHeight());
    Size points = px / scale;
    // Empty text without a box width takes no horizontal room but keeps the rendered height.
    if (m_text.empty() && m_dimensions.width <= 0) points.width = 0;
    setTextureRect(Rect(Point(), points), false, points);
}

}  // namespace engine
