/*
 * Lays out text with a bitmap font and draws it as one textured quad a glyph. Text, font, box,
 * alignment and image offset changes all end in updateLabel, which wraps the text, measures the
 * lines and rebuilds m_glyphs through addLineGlyphs; draw only transforms and tints those stored
 * quads. Layout runs in page pixels with y going down from the content's top, and is divided by
 * the content scale factor into node space with y going up. Without a font there are no glyphs, so
 * nothing is drawn.
 */
#include "engine/text/LabelBMFont.h"

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>

namespace engine {

// The label starts without a font, so text and box settings are only stored until setFntFile
// succeeds and lays them out.
LabelBMFont* LabelBMFont::create() {
    auto* l = new LabelBMFont();
    if (!l->init()) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fnt, float width, TextHAlignment a,
                                 const Point& offset) {
    return create(text, fnt, width, 0, a, TextVAlignment::TOP, offset);
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fnt, float width, float height,
                                 TextHAlignment h, TextVAlignment v, const Point& offset) {
    auto* l = new LabelBMFont();
    if (!l->initWithString(text, fnt, width, height, h, v, offset)) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

// The box, alignments and offset are set before the font because setFntFile already runs a layout.
// The new text is stored after it, hence the second updateLabel. A font that fails to load makes
// the whole initialisation fail, and create then returns null.
bool LabelBMFont::initWithString(const std::string& text, const std::string& fnt, float width, float height,
                                 TextHAlignment h, TextVAlignment v, const Point& offset) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_boxWidth = std::max(0.f, width);
    m_boxHeight = std::max(0.f, height);
    m_hAlignment = h;
    m_vAlignment = v;
    m_imageOffset = offset;
    if (!setFntFile(fnt)) return false;
    m_text = text;
    updateLabel();
    return true;
}

bool LabelBMFont::setFntFile(const std::string& fnt) {
    BMFontConfiguration* config = BMFontConfiguration::create(fnt);
    if (!config) return false;
    // Pages are collected in a local map first, so a page that fails to load leaves the label's
    // present font, pages and glyphs untouched.
    std::map<int, RefPtr<Texture2D>> pages;
    for (const auto& page : config->getPages()) {
        Texture2D* t = TextureCache::getInstance()->addImage(page.second);
        if (!t) {
            log("LabelBMFont: cannot load page %s of %s", page.second.c_str(), fnt.c_str());
            return false;
        }
        pages[page.first] = t;
    }
    m_fntFile = fnt;
    m_config = config;
    m_pages = std::move(pages);
    Texture2D* first = m_pages.begin()->second.get();
    // One blend function serves every page, chosen by the page with the lowest number. It replaces
    // whatever setBlendFunc had set before.
    m_blendFunc = first->hasPremultipliedAlpha() ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
    // The glyphs hold raw pointers to textures that m_pages owned until the move above, so they
    // must be rebuilt before the next draw.
    updateLabel();
    return true;
}

float LabelBMFont::getCommonLineHeight() const {
    return m_config ? m_config->getCommonHeight() / Texture2D::getContentScaleFactor() : 0;
}

void LabelBMFont::setString(const std::string& text) { setString(text, false); }

void LabelBMFont::setString(const std::string& text, bool force) {
    if (!force && text == m_text) return;
    m_text = text;
    updateLabel();
}

void LabelBMFont::setWidth(float w) { setBoxSize(w, m_boxHeight); }

void LabelBMFont::setBoxSize(float w, float h) {
    // Zero means no box in that direction, and negative sizes count as zero.
    m_boxWidth = std::max(0.f, w);
    m_boxHeight = std::max(0.f, h);
    updateLabel();
}

void LabelBMFont::setHorizontalAlignment(TextHAlignment a) {
    m_hAlignment = a;
    updateLabel();
}

void LabelBMFont::setVerticalAlignment(TextVAlignment a) {
    m_vAlignment = a;
    updateLabel();
}

void LabelBMFont::setImageOffset(const Point& o) {
    m_imageOffset = o;
    updateLabel();
}

namespace {

using Line = std::vector<uint32_t>;

float advanceOf(const BMFontConfiguration& font, uint32_t c) {
    const BMFontChar* g = font.getChar(c);
    return g ? g->xAdvance : 0.f;
}

// The code points as lines: broken at line feeds and, with a box width (in
// pixels), wrapped at spaces; a word wider than the box is split.
std::vector<Line> wrapLines(const BMFontConfiguration& font, const std::vector<uint32_t>& cps, float boxW) {
    // There is at least one line even for empty text, so an empty label without a box height is
    // still one line high.
    std::vector<Line> lines(1);
    float pen = 0;
    size_t i = 0;
    while (i < cps.size()) {
        uint32_t c = cps[i];
        if (c == '\n') {
            lines.emplace_back();
            pen = 0;
            ++i;
            continue;
        }
        if (boxW <= 0) {
            lines.back().push_back(c);
            ++i;
            continue;
        }
        if (c == ' ') {
            // Spaces at the start of a line are dropped. Others are added without a width check,
            // so they may hang past the box; they are trimmed only if the next word wraps.
            if (!lines.back().empty()) {
                lines.back().push_back(c);
                pen += advanceOf(font, c);
            }
            ++i;
            continue;
        }
        // A word: up to the next space or line feed.
        size_t j = i;
        float wordW = 0;
        while (j < cps.size() && cps[j] != ' ' && cps[j] != '\n') wordW += advanceOf(font, cps[j++]);
        // The word moves down as a whole: in a box of 100 with the pen at 60, a word of 50 would
        // reach 110 and so starts a new line.
        if (pen + wordW > boxW && !lines.back().empty()) {
            while (!lines.back().empty() && lines.back().back() == ' ') lines.back().pop_back();
            lines.emplace_back();
            pen = 0;
        }
        for (size_t k = i; k < j; ++k) {
            float a = advanceOf(font, cps[k]);
            // The empty-line check gives each line at least one character, even one wider than the
            // box. With a box of 25 and advances of 10, two characters fit and the third would
            // reach 30, so it starts a line.
            if (pen + a > boxW && !lines.back().empty()) {  // a word wider than the box
                lines.emplace_back();
                pen = 0;
            }
            lines.back().push_back(cps[k]);
            pen += a;
        }
        i = j;
    }
    return lines;
}

// How far a line reaches in pixels: past the last advance or the furthest
// drawn glyph edge, whichever is further, kerning included.
float lineExtent(const BMFontConfiguration& font, const Line& line) {
    float x = 0, extent = 0;
    uint32_t prev = 0;
    for (uint32_t c : line) {
        if (prev) x += font.getKerning(prev, c);
        if (const BMFontChar* g = font.getChar(c)) {
            // A glyph may be drawn past its advance: at x 20 with advance 10, offset 2 and width
            // 12, the extent is 34 while the pen moves only to 30.
            extent = std::max(extent, x + std::max(g->xAdvance, g->xOffset + g->rect.size.width));
            x += g->xAdvance;
        }
        prev = c;
    }
    return extent;
}

// Where a line of `lineW` starts across content `W` wide.
float lineStartX(TextHAlignment alignment, float W, float lineW) {
    // A line wider than the content gives a negative start, so centred text overhangs both sides
    // equally.
    if (alignment == TextHAlignment::CENTER) return (W - lineW) / 2;
    if (alignment == TextHAlignment::RIGHT) return W - lineW;
    return 0;
}

// How far below the content's top a text block `textH` high starts.
float blockTop(TextVAlignment alignment, float H, float textH) {
    // For example, a block 60 high in content 100 high starts at 20 when centred and at 40 when at
    // the bottom.
    if (alignment == TextVAlignment::CENTER) return (H - textH) / 2;
    if (alignment == TextVAlignment::BOTTOM) return H - textH;
    return 0;
}

}  // namespace

void LabelBMFont::updateLabel() {
    m_glyphs.clear();
    m_lineCount = 0;
    // The content size keeps its last value here.
    if (!m_config) return;
    const float scale = Texture2D::getContentScaleFactor();
    const float boxW = m_boxWidth * scale, boxH = m_boxHeight * scale;  // pixels
    const float lineH = m_config->getCommonHeight();
    const std::vector<Line> lines = wrapLines(*m_config, utf8ToCodePoints(m_text), boxW);

    std::vector<float> widths;
    float maxW = 0;
    for (const Line& line : lines) {
        widths.push_back(lineExtent(*m_config, line));
        maxW = std::max(maxW, widths.back());
    }
    m_lineCount = lines.size();
    const float textH = lineH * lines.size();
    // Without a box width the widest line sets the content width, so centre and right alignment
    // still place shorter lines relative to it.
    const float W = boxW > 0 ? boxW : maxW, H = boxH > 0 ? boxH : textH;
    const float top = blockTop(m_vAlignment, H, textH);
    for (size_t li = 0; li < lines.size(); ++li) {
        addLineGlyphs(lines[li], lineStartX(m_hAlignment, W, widths[li]), top + li * lineH, H, scale);
    }
    setContentSize(Size(W / scale, H / scale));
}

// The pen must advance here exactly as in lineExtent, kerning included, or the measured widths
// would no longer align the drawn lines.
void LabelBMFont::addLineGlyphs(const std::vector<uint32_t>& line, float x, float lineTop, float H, float scale) {
    uint32_t prev = 0;
    for (uint32_t c : line) {
        if (prev) x += m_config->getKerning(prev, c);
        prev = c;
        const BMFontChar* g = m_config->getChar(c);
        if (!g) continue;
        auto page = m_pages.find(g->page);
        // A glyph without area, or whose page is not loaded, adds no quad but still moves the pen
        // below.
        if (g->rect.size.width > 0 && g->rect.size.height > 0 && page != m_pages.end()) {
            Glyph glyph;
            // Not an owning pointer: m_pages keeps the texture alive.
            glyph.texture = page->second.get();
            Rect texRect(g->rect.origin + m_imageOffset, g->rect.size);
            Sprite::setQuadTexCoords(glyph.quad, glyph.texture, texRect, false, false, false);
            float x0 = x + g->xOffset, x1 = x0 + g->rect.size.width;
            // Flips y to go up from the content's bottom. With H 100, lineTop 20, yOffset 5 and a
            // height of 10, the quad spans y 65 to 75.
            float y1 = H - (lineTop + g->yOffset), y0 = y1 - g->rect.size.height;
            glyph.quad.bl.x = x0 / scale; glyph.quad.bl.y = y0 / scale;
            glyph.quad.br.x = x1 / scale; glyph.quad.br.y = y0 / scale;
            glyph.quad.tl.x = x0 / scale; glyph.quad.tl.y = y1 / scale;
            glyph.quad.tr.x = x1 / scale; glyph.quad.tr.y = y1 / scale;
            m_glyphs.push_back(glyph);
        }
        x += g->xAdvance;
    }
}

void LabelBMFont::draw(RenderContext* context, const AffineTransform& m) {
    if (!context || m_glyphs.empty()) return;
    uint8_t o = m_displayedOpacity;
    Color3B c = m_displayedColor;
    bool pre = m_blendFunc == BlendFunc::alphaPremultiplied();
    // Premultiplied blending needs the colour scaled by opacity too: red 200 at opacity 128
    // becomes 100. The choice follows the blend function, so any other one gets the plain colour.
    Color4B color = pre ? Color4B((uint8_t)(c.r * o / 255), (uint8_t)(c.g * o / 255), (uint8_t)(c.b * o / 255), o)
                        : Color4B(c.r, c.g, c.b, o);
    DrawState s;
    s.blend = m_blendFunc;
    size_t start = 0;
    while (start < m_glyphs.size()) {
        // Consecutive glyphs on the same texture share one draw call. Glyph order is kept, so
        // pages A, A, B, A take three calls.
        Texture2D* t = m_glyphs[start].texture;
        m_scratch.clear();
        size_t i = start;
        for (; i < m_glyphs.size() && m_glyphs[i].texture == t; ++i) {
            // Works on a copy, since the stored quad must stay in node space for the next draw.
            QuadVertices q = m_glyphs[i].quad;
            for (V2F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                Point p = m.apply(Point(v->x, v->y));
                v->x = p.x;
                v->y = p.y;
                v->color = color;
            }
            m_scratch.push_back(q);
        }
        s.program = t->getDefaultProgram();
        s.texture = t->getName();
        std::vector<UniformValue> look;
        Sprite::applyLookToDraw(*this, t, s, look);
        context->drawQuads(s, m_scratch.data(), m_scratch.size());
        start = i;
    }
}

}  // namespace engine
