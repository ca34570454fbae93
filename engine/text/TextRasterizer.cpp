/*
 * Turns text into an image in stages: resolve the font file, open its face, break the text into
 * lines, draw glyph coverage into a one-byte mask, then colour the mask and its stroke.
 * measureText takes the same path but stops after the layout, so both agree on unwrapped widths.
 * Opened faces are shared between calls and carry the pixel size and the last loaded glyph. That
 * is why each call sets the size again and holds the mutex until it has finished with the faces.
 */
#include "engine/text/TextRasterizer.h"

#include "engine/base/Log.h"
#include "engine/text/FontResolver.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// It also guards g_library and the face map in faceFor.
std::mutex g_ftMutex;  // FreeType faces are not thread-safe
FT_Library g_library = nullptr;
// Longer texts are cut: the picture could not be uploaded anyway.
constexpr size_t kMaxCodePoints = 65536;

// The caller must hold g_ftMutex. Opened faces stay in the map and are never closed here, so the
// pointers remain usable after the call. A failed open is not remembered: the next request tries
// and logs again.
FT_Face faceFor(const std::string& file) {
    static std::map<std::string, FT_Face> faces;
    auto it = faces.find(file);
    if (it != faces.end()) return it->second;
    if (!g_library && FT_Init_FreeType(&g_library) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, file.c_str(), 0, &face) != 0) {
        log("TextRasterizer: cannot open font %s", file.c_str());
        return nullptr;
    }
    faces[file] = face;
    return face;
}

// The faces one text is drawn with: its own, and for characters that
// face lacks, the installed faces that have them (found once per text and
// character, fontconfig's answers being cached by the resolver).
class FaceSet {
public:
    // The primary face must already be set to pixelSize; only fallback faces are sized here. The
    // set borrows its faces from faceFor and frees none.
    FaceSet(FT_Face primary, const std::string& fontName, FT_UInt pixelSize)
        : m_primary(primary), m_fontName(fontName), m_pixelSize(pixelSize) {}
    FT_Face primary() const { return m_primary; }

    FT_Face forChar(uint32_t c) {
        // ASCII stays with the primary face even if the glyph is missing, so control characters
        // and plain letters never start a fallback search.
        if (c < 0x80 || FT_Get_Char_Index(m_primary, c) != 0) return m_primary;
        auto it = m_chosen.find(c);
        if (it != m_chosen.end()) return it->second;
        FT_Face face = m_primary;
        // Faces already picked for this text are tried before the resolver, which saves a lookup
        // and keeps neighbouring characters in one face, where kerning can apply.
        for (FT_Face extra : m_extra) {
            if (FT_Get_Char_Index(extra, c) != 0) {
                face = extra;
                break;
            }
        }
        if (face == m_primary) {
            std::string file = resolveFallbackFontFile(m_fontName, c);
            FT_Face found = file.empty() ? nullptr : faceFor(file);
            // A fallback must really contain the character and accept the pixel size. Sizing is
            // needed each time a face joins a set, since an earlier text may have left another
            // size on it.
            if (found && found != m_primary && FT_Get_Char_Index(found, c) != 0 &&
                FT_Set_Pixel_Sizes(found, 0, m_pixelSize) == 0) {
                m_extra.push_back(found);
                face = found;
            }
        }
        // Misses are stored too, as the primary face, so a character that no face has is searched
        // for once per text and then drawn with the primary's missing glyph.
        m_chosen[c] = face;
        return face;
    }

private:
    FT_Face m_primary;
    std::string m_fontName;
    FT_UInt m_pixelSize;
    std::vector<FT_Face> m_extra;
    std::unordered_map<uint32_t, FT_Face> m_chosen;
};

// widths runs parallel to lines, and lines holds at least one entry, even for empty text.
struct Layout {
    std::vector<std::vector<uint32_t>> lines;
    std::vector<float> widths;
    float maxWidth = 0, lineHeight = 0, ascender = 0;
};

float advanceOf(FaceSet& faces, uint32_t c) {
    FT_Face face = faces.forChar(c);
    // Loading replaces the face's glyph slot, so the advance must be read before the next load.
    // FreeType gives it in 1/64 pixel: 576 means 9 pixels.
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) return 0;
    return face->glyph->advance.x / 64.0f;
}

// Kerning applies between two characters of the same face only.
float kerningOf(FaceSet& faces, uint32_t a, uint32_t b) {
    // Zero marks the start of a line, where no character precedes.
    if (!a) return 0;
    FT_Face face = faces.forChar(a);
    if (face != faces.forChar(b) || !FT_HAS_KERNING(face)) return 0;
    FT_Vector k;
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_DEFAULT, &k) != 0)
        return 0;
    return k.x / 64.0f;
}

// Works in two passes: the first breaks lines by advances alone, the second measures each finished
// line with kerning. A wrapWidth of zero or less breaks at line feeds only.
Layout layout(FaceSet& faces, const std::string& text, float wrapWidth) {
    Layout out;
    FT_Face face = faces.primary();
    // Rounded up to whole pixels so that line spacing is even.
    out.lineHeight = std::ceil(face->size->metrics.height / 64.0f);
    out.ascender = std::ceil(face->size->metrics.ascender / 64.0f);
    std::vector<uint32_t> cps = utf8ToCodePoints(text);
    if (cps.size() > kMaxCodePoints) cps.resize(kMaxCodePoints);
    out.lines.emplace_back();
    float pen = 0;
    size_t i = 0;
    while (i < cps.size()) {
        uint32_t c = cps[i];
        if (c == '\n') {
            out.lines.emplace_back();
            pen = 0;
            ++i;
            continue;
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        if (wrapWidth <= 0) {
            out.lines.back().push_back(c);
            ++i;
            continue;
        }
        if (c == ' ') {
            // Spaces at the start of a line are dropped when wrapping. Others are added without a
            // width check, because a following break strips them again.
            if (!out.lines.back().empty()) {
                out.lines.back().push_back(c);
                pen += advanceOf(faces, c);
            }
            ++i;
            continue;
        }
        size_t j = i;
        float wordW = 0;
        while (j < cps.size() && cps[j] != ' ' && cps[j] != '\n') wordW += advanceOf(faces, cps[j++]);
        // The whole word moves down if it does not fit: with width 60, pen 40 and a word of 25, 65
        // exceeds 60. Trailing spaces are removed first, so they don't shift centred or
        // right-aligned lines.
        if (pen + wordW > wrapWidth && !out.lines.back().empty()) {
            while (!out.lines.back().empty() && out.lines.back().back() == ' ') out.lines.back().pop_back();
            out.lines.emplace_back();
            pen = 0;
        }
        for (size_t k = i; k < j; ++k) {
            float a = advanceOf(faces, cps[k]);
            // Splits a word wider than the box: at width 20 with characters of 9, two fit (18) and
            // the third starts a new line. The empty-line test puts at least one character on a
            // line, however narrow the box.
            if (pen + a > wrapWidth && !out.lines.back().empty()) {
                out.lines.emplace_back();
                pen = 0;
            }
            out.lines.back().push_back(cps[k]);
            pen += a;
        }
        i = j;
    }
    for (const auto& line : out.lines) {
        float x = 0;
        uint32_t prev = 0;
        for (uint32_t c : line) {
            // The same sum moves the pen in renderText, so alignment uses the width that is
            // actually drawn.
            x += kerningOf(faces, prev, c) + advanceOf(faces, c);
            prev = c;
        }
        out.widths.push_back(x);
        out.maxWidth = std::max(out.maxWidth, x);
    }
    return out;
}

// Grows the mask by a disk of radius r (a max filter).
std::vector<uint8_t> dilate(const std::vector<uint8_t>& mask, int w, int h, float r) {
    std::vector<uint8_t> out(mask.size(), 0);
    int ir = (int)std::ceil(r);
    std::vector<std::pair<int, int>> disk;
    for (int dy = -ir; dy <= ir; ++dy)
        for (int dx = -ir; dx <= ir; ++dx)
            if (dx * dx + dy * dy <= r * r + 0.5f) disk.emplace_back(dx, dy);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t a = mask[(size_t)y * w + x];
            // Empty pixels add nothing; skipping them matters because each lit pixel visits the
            // whole disk.
            if (!a) continue;
            for (auto [dx, dy] : disk) {
                int xx = x + dx, yy = y + dy;
                if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                uint8_t& o = out[(size_t)yy * w + xx];
                o = std::max(o, a);
            }
        }
    return out;
}

}  // namespace

bool renderText(const std::string& text, const TextStyle& style, RenderedText& out) {
    std::string file = resolveFontFile(style.fontName);
    if (file.empty()) {
        log("TextRasterizer: no font for %s", style.fontName.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(g_ftMutex);
    FT_Face face = faceFor(file);
    if (!face) return false;
    // Clamped before rounding, so a zero or negative size becomes 1 pixel and 12.5 becomes 13.
    const FT_UInt pixelSize = (FT_UInt)std::lround(std::clamp(style.fontSize, 1.0f, 1024.0f));
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return false;
    FaceSet faces(face, style.fontName, pixelSize);
    // The stroke grows outwards from the glyphs, so the image needs a margin on each side: a
    // stroke of 2.5 reserves 3 pixels.
    const int pad = style.stroke ? (int)std::ceil(std::max(0.f, style.strokeSize)) : 0;
    // The margin comes out of the box on both sides: a box 100 wide with a pad of 3 wraps at 94.
    Layout lay = layout(faces, text, style.box.width > 0 ? style.box.width - 2 * pad : 0);
    const float textH = lay.lineHeight * lay.lines.size();
    int W = style.box.width > 0 ? (int)std::ceil(style.box.width) : (int)std::ceil(lay.maxWidth) + 2 * pad;
    int H = style.box.height > 0 ? (int)std::ceil(style.box.height) : (int)std::ceil(textH) + 2 * pad;
    // Empty text without a box would be 0 wide and is raised to 1. Glyph pixels beyond a clamped
    // side are skipped below.
    W = std::clamp(W, 1, Image::kMaxSide);
    H = std::clamp(H, 1, Image::kMaxSide);

    float top = (float)pad;
    // A box of 60 with 24 of text starts at 18. Text taller than the box gives a negative top and
    // loses rows at both ends.
    if (style.vAlignment == TextVAlignment::CENTER) top = (H - textH) / 2;
    else if (style.vAlignment == TextVAlignment::BOTTOM) top = H - textH - pad;

    std::vector<uint8_t> mask((size_t)W * H, 0);
    for (size_t li = 0; li < lay.lines.size(); ++li) {
        float x = (float)pad;
        if (style.hAlignment == TextHAlignment::CENTER) x = (W - lay.widths[li]) / 2;
        else if (style.hAlignment == TextHAlignment::RIGHT) x = W - lay.widths[li] - pad;
        int baseline = (int)std::lround(top + li * lay.lineHeight + lay.ascender);
        uint32_t prev = 0;
        for (uint32_t c : lay.lines[li]) {
            x += kerningOf(faces, prev, c);
            prev = c;
            FT_Face glyphFace = faces.forChar(c);
            // A glyph that cannot be loaded moves the pen by nothing, as advanceOf counted it in
            // the layout.
            if (FT_Load_Char(glyphFace, c, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot glyph = glyphFace->glyph;
            const FT_Bitmap& bm = glyph->bitmap;
            // bitmap_left is measured rightwards from the pen and bitmap_top upwards from the
            // baseline, while rows here run downwards.
            int ox = (int)std::lround(x) + glyph->bitmap_left;
            int oy = baseline - glyph->bitmap_top;
            for (unsigned r = 0; r < bm.rows; ++r) {
                int yy = oy + (int)r;
                if (yy < 0 || yy >= H) continue;
                for (unsigned col = 0; col < bm.width; ++col) {
                    int xx = ox + (int)col;
                    if (xx < 0 || xx >= W) continue;
                    // Rows are pitch bytes apart, which may be more than the width.
                    uint8_t a = bm.buffer[r * bm.pitch + col];
                    uint8_t& m = mask[(size_t)yy * W + xx];
                    // Neighbouring glyph bitmaps can overlap; taking the maximum keeps one from
                    // erasing the other's edge.
                    m = std::max(m, a);
                }
            }
            x += glyph->advance.x / 64.0f;
        }
    }
    std::vector<uint8_t> strokeMask;
    if (style.stroke && style.strokeSize > 0) strokeMask = dilate(mask, W, H, style.strokeSize);
    std::vector<uint8_t> rgba((size_t)W * H * 4, 0);
    for (size_t p = 0, n = (size_t)W * H; p < n; ++p) {
        float af = mask[p] / 255.f;
        // The stroke fills only what the glyph leaves uncovered. Coverage 0.4 over a full stroke
        // gives 0.4 fill and 0.6 stroke, alpha 255; the two never exceed 1, so no channel
        // overflows. Colours come out premultiplied.
        float as = strokeMask.empty() ? 0.f : strokeMask[p] / 255.f * (1 - af);
        uint8_t* o = &rgba[p * 4];
        o[0] = (uint8_t)std::lround(style.fill.r * af + style.strokeColor.r * as);
        o[1] = (uint8_t)std::lround(style.fill.g * af + style.strokeColor.g * as);
        o[2] = (uint8_t)std::lround(style.fill.b * af + style.strokeColor.b * as);
        o[3] = (uint8_t)std::lround(255 * (af + as));
    }
    auto image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithRGBA(W, H, std::move(rgba), true, true)) return false;
    out.image = image;
    out.lineCount = (int)lay.lines.size();
    out.lineHeight = lay.lineHeight;
    // The text's own extent, without the stroke margin or the box.
    out.textSize = Size(lay.maxWidth, textH);
    return true;
}

// Returns a zero size when the font cannot be resolved, opened or sized. Empty text has zero width
// but the height of one line.
Size measureText(const std::string& text, const std::string& fontName, float fontSize) {
    std::string file = resolveFontFile(fontName);
    if (file.empty()) return Size();
    std::lock_guard<std::mutex> lock(g_ftMutex);
    FT_Face face = faceFor(file);
    const FT_UInt pixelSize = (FT_UInt)std::lround(std::clamp(fontSize, 1.0f, 1024.0f));
    if (!face || FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return Size();
    FaceSet faces(face, fontName, pixelSize);
    Layout lay = layout(faces, text, 0);
    return Size(lay.maxWidth, lay.lineHeight * lay.lines.size());
}

}  // namespace engine
