/*
 * Checks font lookup, TrueType label layout and the drawn result with fonts installed on the
 * machine: Liberation, DejaVu and WenQuanYi must be present. Real glyph shapes are not known to
 * the pixel, so most drawing checks use bounds and tolerances or compare one label with another.
 * drawLabel places a label by its lower left corner, draws one frame and returns the lit area. The
 * last test compares measureText with label widths, which ties measuring and rendering together.
 */
#include "engine/nodes/Node.h"
#include "engine/text/FontResolver.h"
#include "engine/text/LabelTTF.h"
#include "engine/textures/tests/TextureTestSupport.h"

using namespace engine;
using namespace engine::testing_gl;

namespace {

Rect drawLabel(LabelTTF* label, Point at = Point(10, 10)) {
    RefPtr<Node> root(Node::create());
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(at);
    root->addChild(label);
    beginFrame();
    root->visit(&renderContext(), AffineTransform::identity());
    Rect lit = litBounds(40);
    endFrame();
    // Frees the label from this root so that a test can draw it again.
    label->removeFromParent();
    return lit;
}

}  // namespace

TEST(FontResolver, CommonFamiliesMapToMetricCompatibleFaces) {
    // Only part of the path is compared, so the font directory may differ; the full path is
    // printed on failure.
    EXPECT_NE(resolveFontFile("Courier").find("LiberationMono"), std::string::npos) << resolveFontFile("Courier");
    EXPECT_NE(resolveFontFile("Arial").find("LiberationSans"), std::string::npos) << resolveFontFile("Arial");
    EXPECT_NE(resolveFontFile("Helvetica").find("LiberationSans"), std::string::npos);
    // A path to an existing file comes back unchanged.
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    EXPECT_EQ(resolveFontFile(dejavu), dejavu);
    // A missing file falls back to its name as a family.
    EXPECT_FALSE(resolveFontFile("fonts/Arial.ttf").empty());
}

TEST(LabelTTF, GlyphPixelsSitInsideTheBoxByAlignment) {
    glContext();
    // Matches drawLabel's default position and the label size used below.
    const Rect box(10, 10, 100, 60);
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
    } cases[] = {{TextHAlignment::LEFT, TextVAlignment::TOP},
                 {TextHAlignment::CENTER, TextVAlignment::CENTER},
                 {TextHAlignment::RIGHT, TextVAlignment::BOTTOM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        RefPtr<LabelTTF> label(LabelTTF::create("Hi", "Arial", 20, Size(100, 60), c.h, c.v));
        ASSERT_TRUE(label && label->isRendered());
        EXPECT_EQ(label->getContentSize(), Size(100, 60));
        Rect lit = drawLabel(label.get());
        // Needed before the containment check, which an empty area could pass.
        ASSERT_GT(lit.size.width, 5);
        EXPECT_TRUE(box.intersection(lit) == lit) << lit;
        // The few pixels of slack allow for the blank space beside the glyphs.
        switch (c.h) {
            case TextHAlignment::LEFT: EXPECT_LE(lit.getMinX(), box.getMinX() + 4) << lit; break;
            case TextHAlignment::RIGHT: EXPECT_GE(lit.getMaxX(), box.getMaxX() - 4) << lit; break;
            case TextHAlignment::CENTER: EXPECT_NEAR(lit.getMidX(), box.getMidX(), 3) << lit; break;
        }
        // The slack is larger than sideways, because a line also reserves room above the capitals
        // and, for descenders that "Hi" lacks, below the baseline.
        switch (c.v) {
            case TextVAlignment::TOP: EXPECT_GE(lit.getMaxY(), box.getMaxY() - 8) << lit; break;
            case TextVAlignment::BOTTOM: EXPECT_LE(lit.getMinY(), box.getMinY() + 8) << lit; break;
            case TextVAlignment::CENTER: EXPECT_NEAR(lit.getMidY(), box.getMidY(), 6) << lit; break;
        }
    }
}

TEST(LabelTTF, WrapsAtTheBoxWidth) {
    glContext();
    RefPtr<LabelTTF> free(LabelTTF::create("hello world again", "Arial", 16));
    ASSERT_TRUE(free);
    EXPECT_EQ(free->getLineCount(), 1);
    EXPECT_GT(free->getContentSize().width, 60);
    RefPtr<LabelTTF> boxed(
        LabelTTF::create("hello world again", "Arial", 16, Size(60, 0), TextHAlignment::LEFT, TextVAlignment::TOP));
    EXPECT_GE(boxed->getLineCount(), 2);
    EXPECT_EQ(boxed->getContentSize().width, 60);
    // Two lines are twice as high as one; 1.5 leaves room for rounding.
    EXPECT_GT(boxed->getContentSize().height, free->getContentSize().height * 1.5f);
    Rect lit = drawLabel(boxed.get());
    // The label starts at x = 10 and the box is 60 wide, so nothing may be lit beyond 70.
    EXPECT_LE(lit.getMaxX(), 70);
    // A line feed breaks the line without drawing anything itself.
    free->setString("a\nb");
    EXPECT_EQ(free->getLineCount(), 2);
    free->setString("");
    // Empty text has no width, even though the layout still holds one line.
    EXPECT_EQ(free->getContentSize().width, 0);
}

TEST(LabelTTF, FillColourAndStroke) {
    glContext();
    RefPtr<LabelTTF> label(LabelTTF::create("W", "Arial", 30));
    label->setFontFillColor(Color3B(255, 0, 0));
    Rect plain = drawLabel(label.get());
    ASSERT_GT(plain.size.width, 5);
    // Drawn by hand rather than with drawLabel, because pixelAt has to read before endFrame.
    beginFrame();
    RefPtr<Node> root(Node::create());
    label->setPosition(Point(10, 10));
    root->addChild(label.get());
    root->visit(&renderContext(), AffineTransform::identity());
    // The most opaque pixel of the middle row is inside a stroke of the W.
    Color4B centre(0, 0, 0, 0);
    for (int x = (int)plain.getMinX(); x < (int)plain.getMaxX(); ++x) {
        Color4B p = pixelAt(x, (int)plain.getMidY());
        if (p.a > centre.a) centre = p;
    }
    endFrame();
    label->removeFromParent();
    // The limits are loose, since even the most opaque pixel of a thin slanted stroke may be
    // partly covered.
    EXPECT_GT(centre.r, 100);
    EXPECT_LT(centre.g, 40);

    label->enableStroke(Color3B(0, 0, 255), 3);
    EXPECT_GT(label->getContentSize().width, plain.size.width);
    Rect stroked = drawLabel(label.get());
    // A stroke of 3 can add 3 pixels on each side, 6 in all; asking for 4 tolerates faint edge
    // pixels.
    EXPECT_GE(stroked.size.width, plain.size.width + 4) << plain << stroked;
    EXPECT_GE(stroked.size.height, plain.size.height + 4);
}

TEST(LabelTTF, CharactersTheFontLacksComeFromAFaceThatHasThem) {
    glContext();
    // DejaVu Sans has no CJK ideographs; they are drawn from WenQuanYi, so
    // they take its advance and show its glyphs rather than the empty box.
    const std::string cjk = "\xE4\xB8\xAD\xE6\x96\x87";  // two ideographs
    const float own = measureText(cjk, "WenQuanYi Micro Hei", 20).width;
    // Two ideographs at 20 pixels take about 20 each, so more than 30 shows that the font was
    // found and both were measured.
    ASSERT_GT(own, 30);
    // Equal widths also show that the fallback face was set to the same pixel size.
    EXPECT_EQ(measureText(cjk, "DejaVu Sans", 20).width, own);
    // 0x4E2D is the first character of cjk.
    EXPECT_FALSE(resolveFallbackFontFile("DejaVu Sans", 0x4E2D).empty());
    EXPECT_EQ(resolveFallbackFontFile("DejaVu Sans", 0x10FFFD), "");  // a code point no font has

    RefPtr<LabelTTF> mixed(LabelTTF::create("A" + cjk, "DejaVu Sans", 20));
    RefPtr<LabelTTF> alone(LabelTTF::create(cjk, "WenQuanYi Micro Hei", 20));
    // The widths simply add up: A and the ideographs come from different faces, so no kerning
    // applies between them.
    EXPECT_EQ(mixed->getContentSize().width, measureText("A", "DejaVu Sans", 20).width + own);
    // The ideographs' ink is as wide in the Latin label as in their own font.
    const Rect inMixed = drawLabel(mixed.get(), Point(0, 10));
    const Rect inAlone = drawLabel(alone.get(), Point(0, 10));
    // The mixed ink also contains the A, so its advance is added to the ideographs' ink; 3 pixels
    // cover the blank space around the glyphs.
    EXPECT_NEAR(inMixed.getMaxX() - inMixed.getMinX(), inAlone.size.width + measureText("A", "DejaVu Sans", 20).width,
                3);
}
