/*
 * Checks bitmap font parsing, layout and drawing against a tiny font that the tests write
 * themselves into the scratch directory. Because each glyph is a solid rectangle of known size,
 * expected sizes and lit pixels can be worked out exactly. writeFont makes the page and its
 * description; drawLabel draws a label in one frame and returns the bounds of what was lit. Screen
 * y runs upwards, while the font's y offsets run down from the top of the line.
 */
#include "engine/nodes/Node.h"
#include "engine/text/LabelBMFont.h"
#include "engine/textures/tests/TextureTestSupport.h"
#include "testsupport/WholeFile.h"

using namespace engine;
using namespace engine::testing_gl;
using corvel_test::writeFile;

namespace {

// A 32×16 page: 'A' (8×10) and 'B' (6×10) solid white at `x0`, 'B' after it.
std::string writeFont(const std::string& name, int glyphX = 0, const char* extra = "") {
    // glyphX moves only the pixels in the page; the description below keeps x=0 and x=8. A
    // non-zero value therefore makes the two disagree on purpose, for the image offset test.
    std::string png = name + ".png";
    auto page = makeImage(32, 16, [&](int x, int y) {
        bool a = x >= glyphX && x < glyphX + 8 && y < 10;
        bool b = x >= glyphX + 8 && x < glyphX + 14 && y < 10;
        return a || b ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 0);
    });
    page->saveToPNG(scratchDir() + png);
    std::string fnt = std::string("info face=\"Test Face\" size=12 bold=0 padding=0,0,0,0 spacing=1,1\n") +
                      "common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1 packed=0\n"
                      "page id=0 file=\"" + png + "\"\n"
                      "chars count=3\n"
                      "char id=65   x=0     y=0     width=8     height=10    xoffset=0     yoffset=1     xadvance=9     page=0  chnl=15\n"
                      "char id=66   x=8     y=0     width=6     height=10    xoffset=1     yoffset=1     xadvance=8     page=0  chnl=15\n"
                      "char id=32   x=0     y=0     width=0     height=0     xoffset=0     yoffset=0     xadvance=4     page=0  chnl=15\n"
                      "kernings count=1\n"
                      "kerning first=65  second=66  amount=-2\n" + extra;
    std::string path = scratchDir() + name + ".fnt";
    writeFile(path, fnt);
    return path;
}

Rect drawLabel(LabelBMFont* label) {
    RefPtr<Node> root(Node::create());
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(10, 20));
    root->addChild(label);
    beginFrame();
    root->visit(&renderContext(), AffineTransform::identity());
    // The pixels are read before the frame ends.
    Rect lit = litBounds();
    endFrame();
    // Detached so that the label can be drawn again under a new root. The caller needs its own
    // reference, since the root gives up its own here.
    label->removeFromParent();
    return lit;
}

}  // namespace

TEST(BMFont, ParsesTheFontDescription) {
    glContext();
    BMFontConfiguration* c = BMFontConfiguration::create(writeFont("parse"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getFace(), "Test Face");
    EXPECT_EQ(c->getCommonHeight(), 12);
    EXPECT_EQ(c->getCharCount(), 3u);
    ASSERT_NE(c->getChar('B'), nullptr);
    EXPECT_EQ(c->getChar('B')->rect, Rect(8, 0, 6, 10));
    EXPECT_EQ(c->getKerning('A', 'B'), -2);
    // Kerning belongs to an ordered pair, so the reverse pair has none.
    EXPECT_EQ(c->getKerning('B', 'A'), 0);
    // The description names only the file; its own directory is put in front.
    EXPECT_EQ(c->getAtlasName(), scratchDir() + "parse.png");

    // A description without a common line is refused, just like an absent file.
    writeFile(scratchDir() + "nocommon.fnt", "info face=\"x\"\npage id=0 file=\"parse.png\"\n");
    EXPECT_EQ(BMFontConfiguration::create(scratchDir() + "nocommon.fnt"), nullptr);
    EXPECT_EQ(BMFontConfiguration::create(scratchDir() + "absent.fnt"), nullptr);
    EXPECT_EQ(LabelBMFont::create("A", scratchDir() + "absent.fnt"), nullptr);
}

TEST(BMFont, GlyphsKerningAndContentSize) {
    LabelBMFont* label = LabelBMFont::create("AB", writeFont("plain"));
    ASSERT_NE(label, nullptr);
    RefPtr<LabelBMFont> keep(label);
    // A at 0 (advance 9), kerning −2, B at 7 + its x offset 1.
    EXPECT_EQ(label->getContentSize(), Size(15, 12));
    EXPECT_EQ(label->getCommonLineHeight(), 12);
    // The content width 15 ends at B's advance (7 + 8), but the ink ends at 8 + 6 = 14.
    // Vertically, the 10-pixel glyph sits 1 below the top of a 12-pixel line, leaving 1 under it:
    // 20 + 1 = 21.
    EXPECT_EQ(drawLabel(label), Rect(10, 21, 14, 10));
    label->setString("A\nA");
    EXPECT_EQ(label->getContentSize(), Size(9, 24));
    EXPECT_EQ(label->getLineCount(), 2u);
    label->setString("");
    EXPECT_EQ(label->getGlyphCount(), 0u);
}

TEST(BMFont, GlyphsSitInsideTheBoxByAlignment) {
    std::string fnt = writeFont("boxed");
    // Centred, A starts at 10 + (61 - 9) / 2 = 36, and its line at 20 + (40 - 12) / 2 = 34, plus 1
    // below the glyph. Right-aligned it starts at 10 + 61 - 9 = 62. At the top, the glyph ends 1
    // under the box's upper edge at 60, so it begins at 49.
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        Rect lit;  // label at (10, 20), box 61×40, text "A" (9 wide, 12 high)
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, Rect(10, 49, 8, 10)},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, Rect(36, 35, 8, 10)},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, Rect(62, 21, 8, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        RefPtr<LabelBMFont> label(LabelBMFont::create("A", fnt, 61, 40, c.h, c.v));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getContentSize(), Size(61, 40));
        Rect lit = drawLabel(label.get());
        EXPECT_EQ(lit, c.lit);
        // The intersection equals the lit area only if no pixel lies outside the box.
        EXPECT_TRUE(Rect(10, 20, 61, 40).intersection(lit) == lit);
    }
}

TEST(BMFont, WrapsAtTheBoxWidthAndUsesTheImageOffset) {
    // Two letters and a space need 9 + 4 + 9 = 22, more than 20, so each A gets its own line: 3 ×
    // 12 = 36 high.
    RefPtr<LabelBMFont> label(LabelBMFont::create("A A A", writeFont("wrap"), 20));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getLineCount(), 3u);
    EXPECT_EQ(label->getContentSize(), Size(20, 36));
    // Width zero turns wrapping off again.
    label->setWidth(0);
    EXPECT_EQ(label->getLineCount(), 1u);

    // The glyphs sit 16 pixels to the right in this page; the offset finds them.
    std::string shifted = writeFont("shifted", 16);
    RefPtr<LabelBMFont> off(LabelBMFont::create("A", shifted, 0, TextHAlignment::LEFT, Point(16, 0)));
    RefPtr<LabelBMFont> raw(LabelBMFont::create("A", shifted));
    ASSERT_TRUE(off && raw);
    // The offset changes where the page is sampled, not where the glyph is drawn.
    EXPECT_EQ(drawLabel(off.get()), Rect(10, 21, 8, 10));
    EXPECT_EQ(drawLabel(raw.get()), Rect());  // samples the empty part of the page
}
