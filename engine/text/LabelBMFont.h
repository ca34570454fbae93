#pragma once
// A label drawn from a bitmap font: one quad a glyph. With a box width the
// text wraps at spaces (a word wider than the box is split); with a box
// height the text block is placed in the box by the vertical alignment.
// Without a box the content size is the text's extent. The image offset
// locates the font's page inside a larger texture.

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/RenderContext.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/TextAlignment.h"
#include "engine/textures/Texture2D.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class LabelBMFont : public Node {
public:
    static LabelBMFont* create();
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::LEFT, const Point& imageOffset = Point());
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width, float height,
                               TextHAlignment hAlignment, TextVAlignment vAlignment,
                               const Point& imageOffset = Point());
    CORVEL_SCRIPT_OBJECT("LabelBMFont", Node);

    virtual bool initWithString(const std::string& text, const std::string& fntFile, float width, float height,
                                TextHAlignment hAlignment, TextVAlignment vAlignment, const Point& imageOffset);

    virtual void setString(const std::string& text);
    // The flag asks for the layout to be redone even when the text is the
    // same (after a font or box change).
    virtual void setString(const std::string& text, bool forceUpdate);
    const std::string& getString() const { return m_text; }

    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return m_fntFile; }
    BMFontConfiguration* getConfiguration() const { return m_config.get(); }
    // The font's line height in points.
    float getCommonLineHeight() const;

    void setWidth(float width);
    void setBoxSize(float width, float height);
    float getBoxWidth() const { return m_boxWidth; }
    float getBoxHeight() const { return m_boxHeight; }
    void setAlignment(TextHAlignment a) { setHorizontalAlignment(a); }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }
    void setImageOffset(const Point& offset);

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    size_t getGlyphCount() const { return m_glyphs.size(); }
    // Lines of the last layout.
    size_t getLineCount() const { return m_lineCount; }

    void draw(RenderContext* context, const AffineTransform& nodeToWorld) override;

protected:
    LabelBMFont() = default;
    void updateLabel();
    // Adds the glyphs of one laid-out line starting at `x`, `lineTop` below
    // the top of content `H` high (pixels).
    void addLineGlyphs(const std::vector<uint32_t>& line, float x, float lineTop, float H, float scale);

    struct Glyph {
        QuadVertices quad;  // node space, texture coordinates set
        Texture2D* texture;
    };

    std::string m_text;
    std::string m_fntFile;
    RefPtr<BMFontConfiguration> m_config;
    std::map<int, RefPtr<Texture2D>> m_pages;
    float m_boxWidth = 0, m_boxHeight = 0;
    TextHAlignment m_hAlignment = TextHAlignment::LEFT;
    TextVAlignment m_vAlignment = TextVAlignment::TOP;
    Point m_imageOffset;
    BlendFunc m_blendFunc = BlendFunc::alphaPremultiplied();
    std::vector<Glyph> m_glyphs;
    std::vector<QuadVertices> m_scratch;
    size_t m_lineCount = 0;
};

}  // namespace engine
