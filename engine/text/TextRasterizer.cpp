#include "engine/text/TextRasterizer.h"

#include "engine/base/Log.h"
#include "engine/text/FontResolver.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace engine {

namespace {

std::mutex g_ftMutex;  // FreeType faces are not thread-safe
FT_Library g_library = nullptr;
// Longer texts are cut: the picture could not be uploaded anyway.
constexpr size_t kMaxCodePoints = 65536;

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

struct Layout {
    std::vector<std::vector<uint32_t>> lines;
    std::vector<float> widths;
    float maxWidth = 0, lineHeight = 0, ascender = 0;
};

float advanceOf(FT_Face face, uint32_t c) {
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) return 0;
    return face->glyph->advance.x / 64.0f;
}

float kerningOf(FT_Face face, uint32_t a, uint32_t b) {
    if (!a || !FT_HAS_KERNING(face)) return 0;
    FT_Vector k;
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_DEFAULT, &k) != 0)
        return 0;
    return k.x / 64.0f;
}

Layout layout(FT_Face face, const std::string& text, float wrapWidth) {
    Layout out;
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
            if (!out.lines.back().empty()) {
                out.lines.back().push_back(c);
                pen += advanceOf(face, c);
            }
            ++i;
            continue;
        }
        size_t j = i;
        float wordW = 0;
        while (j < cps.size() && cps[j] != ' ' && cps[j] != '\n') wordW += advanceOf(face, cps[j++]);
        if (pen + wordW > wrapWidth && !out.lines.back().empty()) {
            while (!out.lines.back().empty() && out.lines.back().back() == ' ') out.lines.back().pop_back();
            out.lines.emplace_back();
            pen = 0;
        }
        for (size_t k = i; k < j; ++k) {
            float a = advanceOf(face, cps[k]);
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
            x += kerningOf(face, prev, c) + advanceOf(face, c);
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
    float size = std::clamp(style.fontSize, 1.0f, 1024.0f);
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)std::lround(size)) != 0) return false;
    const int pad = style.stroke ? (int)std::ceil(std::max(0.f, style.strokeSize)) : 0;
    Layout lay = layout(face, text, style.box.width > 0 ? style.box.width - 2 * pad : 0);
    const float textH = lay.lineHeight * lay.lines.size();
    int W = style.box.width > 0 ? (int)std::ceil(style.box.width) : (int)std::ceil(lay.maxWidth) + 2 * pad;
    int H = style.box.height > 0 ? (int)std::ceil(style.box.height) : (int)std::ceil(textH) + 2 * pad;
    W = std::clamp(W, 1, Image::kMaxSide);
    H = std::clamp(H, 1, Image::kMaxSide);

    float top = (float)pad;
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
            x += kerningOf(face, prev, c);
            prev = c;
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
            const FT_Bitmap& bm = face->glyph->bitmap;
            int ox = (int)std::lround(x) + face->glyph->bitmap_left;
            int oy = baseline - face->glyph->bitmap_top;
            for (unsigned r = 0; r < bm.rows; ++r) {
                int yy = oy + (int)r;
                if (yy < 0 || yy >= H) continue;
                for (unsigned col = 0; col < bm.width; ++col) {
                    int xx = ox + (int)col;
                    if (xx < 0 || xx >= W) continue;
                    uint8_t a = bm.buffer[r * bm.pitch + col];
                    uint8_t& m = mask[(size_t)yy * W + xx];
                    m = std::max(m, a);
                }
            }
            x += face->glyph->advance.x / 64.0f;
        }
    }
    std::vector<uint8_t> strokeMask;
    if (style.stroke && style.strokeSize > 0) strokeMask = dilate(mask, W, H, style.strokeSize);
    std::vector<uint8_t> rgba((size_t)W * H * 4, 0);
    for (size_t p = 0, n = (size_t)W * H; p < n; ++p) {
        float af = mask[p] / 255.f;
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
    out.textSize = Size(lay.maxWidth, textH);
    return true;
}

Size measureText(const std::string& text, const std::string& fontName, float fontSize) {
    std::string file = resolveFontFile(fontName);
    if (file.empty()) return Size();
    std::lock_guard<std::mutex> lock(g_ftMutex);
    FT_Face face = faceFor(file);
    if (!face || FT_Set_Pixel_Sizes(face, 0, (FT_UInt)std::lround(std::clamp(fontSize, 1.0f, 1024.0f))) != 0)
        return Size();
    Layout lay = layout(face, text, 0);
    return Size(lay.maxWidth, lay.lineHeight * lay.lines.size());
}

}  // namespace engine
