// corvel-bmfont: writes a bitmap font (a text .fnt description and its
// PNG page) from the glyphs of a TrueType font, for tests and sample
// games that need a number font without shipping one.
//
//   corvel-bmfont FONT.ttf PIXELS OUT.fnt [CHARACTERS]
//
// CHARACTERS (UTF-8) defaults to the printable ASCII range. The page is
// written beside OUT.fnt as OUT.png; glyphs are white, their coverage in
// the alpha channel, so a label's colour tints them.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/text/TextAlignment.h"
#include "engine/textures/Image.h"

namespace {

// One rendered character. The coverage holds w * h bytes, row after row without padding; x and y
// stay 0 until the packing loop in main gives the glyph its place on the page.
struct Glyph {
    uint32_t id;
    int x = 0, y = 0, w = 0, h = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    std::vector<uint8_t> coverage;
};

// Hands back the exit status 1, so main can report and leave in one statement; wrong usage exits
// with 2 instead.
int fail(const std::string& why) {
    std::fprintf(stderr, "corvel-bmfont: %s\n", why.c_str());
    return 1;
}

// The .fnt names its page without a directory because both files lie side by side:
// "fonts/score.png" becomes "score.png". A path without a slash comes back whole.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: corvel-bmfont FONT.ttf PIXELS OUT.fnt [CHARACTERS]\n");
        return 2;
    }
    const std::string fontFile = argv[1], outFnt = argv[3];
    const int pixels = std::atoi(argv[2]);
    // atoi gives 0 for text that is not a number, so the lower bound turns that away too.
    if (pixels < 4 || pixels > 256) return fail("PIXELS must be 4 to 256");
    // Five characters at least, so that a name remains in front of the extension when ".png"
    // replaces it.
    if (outFnt.size() < 5 || outFnt.substr(outFnt.size() - 4) != ".fnt") return fail("OUT must end in .fnt");
    std::string chars;
    if (argc == 5) chars = argv[4];
    else
        for (char c = 32; c < 127; ++c) chars += c;

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) return fail("FreeType does not start");
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) return fail("cannot open " + fontFile);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    // FreeType gives these metrics in 64ths of a pixel; adding 63 before the division rounds up,
    // so a height of 1160 (18.125 pixels) becomes 19.
    const int lineHeight = static_cast<int>((face->size->metrics.height + 63) / 64);
    const int base = static_cast<int>((face->size->metrics.ascender + 63) / 64);

    std::vector<Glyph> glyphs;
    for (uint32_t c : engine::utf8ToCodePoints(chars)) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        // The face has one slot, which the next FT_Load_Char overwrites, so everything needed
        // later is copied out of it here.
        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.id = c;
        g.w = static_cast<int>(slot->bitmap.width);
        g.h = static_cast<int>(slot->bitmap.rows);
        g.xOffset = slot->bitmap_left;
        // bitmap_top counts upwards from the baseline, while yoffset counts down from the top of
        // the line: with a base of 19 and a top of 14 the glyph starts 5 pixels down.
        g.yOffset = base - slot->bitmap_top;
        g.xAdvance = static_cast<int>((slot->advance.x + 63) / 64);
        // Rows in the FreeType buffer lie pitch bytes apart, which can be more than the width; the
        // copy drops that padding.
        for (int r = 0; r < g.h; ++r)
            for (int col = 0; col < g.w; ++col) g.coverage.push_back(slot->bitmap.buffer[r * slot->bitmap.pitch + col]);
        glyphs.push_back(std::move(g));
    }
    if (glyphs.empty()) return fail("the font has none of the characters");

    // Rows of glyphs, one pixel apart, on a page 512 wide.
    const int pageW = 512;
    int x = 1, y = 1, rowH = 0;
    for (Glyph& g : glyphs) {
        // The glyph and a free column to its right must fit. A glyph 30 wide still fits at x = 481
        // (481 + 30 + 1 = 512) but starts a new row at x = 482.
        if (x + g.w + 1 > pageW) {
            x = 1;
            y += rowH + 1;
            rowH = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + 1;
        // The tallest glyph so far sets how far down the next row begins.
        rowH = std::max(rowH, g.h);
    }
    // The height doubles until the last row and a free line below it fit: y = 41 with a row 20
    // high needs 62, which gives 64.
    int pageH = 1;
    while (pageH < y + rowH + 1) pageH *= 2;
    std::vector<uint8_t> rgba(static_cast<size_t>(pageW) * pageH * 4, 0);
    for (const Glyph& g : glyphs)
        for (int r = 0; r < g.h; ++r)
            for (int col = 0; col < g.w; ++col) {
                uint8_t* p = &rgba[(static_cast<size_t>(g.y + r) * pageW + g.x + col) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = g.coverage[static_cast<size_t>(r) * g.w + col];
            }
    const std::string outPng = outFnt.substr(0, outFnt.size() - 4) + ".png";
    auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!image->initWithRGBA(pageW, pageH, std::move(rgba), true, false) || !image->saveToPNG(outPng))
        return fail("cannot write " + outPng);

    std::ofstream out(outFnt);
    out << "info face=\"" << face->family_name << "\" size=" << pixels
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n"
        << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageW << " scaleH=" << pageH
        << " pages=1 packed=0\n"
        << "page id=0 file=\"" << baseName(outPng) << "\"\n"
        << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.w << " height=" << g.h
            << " xoffset=" << g.xOffset << " yoffset=" << g.yOffset << " xadvance=" << g.xAdvance
            << " page=0 chnl=15\n";
    }
    // The header written above reads the face's family name, so the face has to stay open until
    // then; it is released before the library that owns it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!out) return fail("cannot write " + outFnt);
    std::printf("%s: %zu glyphs, line height %d\n", outFnt.c_str(), glyphs.size(), lineHeight);
    return 0;
}
