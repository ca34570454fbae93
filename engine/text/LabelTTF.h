#pragma once
// A label rendered with a TrueType font into its own texture: font by
// family name (through fontconfig) or file path, size, box with
// horizontal and vertical alignment (text wraps at the box width), fill
// colour and stroke. The texture is premultiplied; setColor and opacity
// tint it like any sprite.

#include "engine/sprites/Sprite.h"
#include "engine/text/TextAlignment.h"
#include "engine/text/TextRasterizer.h"

#include <string>

namespace engine {

class LabelTTF : public Sprite {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment = TextVAlignment::TOP);
    CORVEL_SCRIPT_OBJECT("LabelTTF", Sprite);

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return m_text; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return m_style.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& box);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return m_style.hAlignment; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return m_style.vAlignment; }

    void setFontFillColor(const Color3B& color);
    const Color3B& getFontFillColor() const { return m_style.fill; }
    void enableStroke(const Color3B& color, float size);
    void disableStroke();
    bool isStrokeEnabled() const { return m_style.stroke; }

    int getLineCount() const { return m_lineCount; }
    // False when the last render failed (no such font).
    bool isRendered() const { return m_rendered; }

protected:
    LabelTTF() = default;
    void updateTexture();

    std::string m_text;
    float m_fontSize = 12;
    Size m_dimensions;
    TextStyle m_style;
    int m_lineCount = 0;
    bool m_rendered = false;
    bool m_initialised = false;
};

}  // namespace engine
