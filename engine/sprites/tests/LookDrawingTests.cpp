// Drawing with the look extensions, checked on pixels of a headless GL
// frame (128 x 128 points = pixels, y up).

#include <cmath>

#include "engine/renderer/LookPrograms.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/sprites/BlendTable.h"
#include "engine/sprites/LayerColor.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/textures/tests/TextureTestSupport.h"
#include "testsupport/WholeFile.h"

using namespace engine;
using namespace engine::testing_gl;
using corvel_test::writeFile;

namespace {

// The channels are stored as given, so a premultiplied caller passes them already scaled by alpha,
// such as (64, 64, 64, 128).
RefPtr<Texture2D> solid(Color4B c, bool premultiplied = false) {
    return makeTexture(8, 8, [c](int, int) { return c; }, premultiplied);
}

// A sprite of the whole texture with its bottom-left corner at (x, y).
Sprite* spriteAt(Texture2D* t, float x, float y) {
    Sprite* s = Sprite::createWithTexture(t);
    // With the anchor at the corner, an 8 x 8 sprite at (10, 10) covers pixels 10 to 17 both ways,
    // so a probe at (12, 12) lies well inside.
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(Point(x, y));
    return s;
}

// Runs one full pass and leaves the frame open, because the pixel checks read it afterwards. The
// flush pushes out queued quads first. Callers close the frame with endFrame or leave that to
// TearDown.
void draw(Node* root, const Color4F& clear = Color4F(0, 0, 0, 0)) {
    beginFrame(clear);
    root->visit(&renderContext(), AffineTransform::identity());
    renderContext().flush();
}

// Turns a 0..1 channel into the byte a frame should hold, clamping first and then rounding to
// nearest: 0.299 gives 76.245 and so 76.
int to8(double v) { return (int)std::lround(std::min(1.0, std::max(0.0, v)) * 255); }

// The pixel is read once into got, but x, y and expected appear again in the failure message, so
// pass expressions without side effects. The do/while wrapper makes the macro a single statement.
#define EXPECT_PIXEL(x, y, expected, tol)                                                   \
    do {                                                                                    \
        Color4B got = pixelAt(x, y);                                                        \
        EXPECT_TRUE(near(got, expected, tol)) << "at (" << x << "," << y << ") got " << got \
                                              << " expected " << (expected);                \
    } while (0)

// Guards the global NodeShaderType around the tests: a pass that forgot to reset it would make
// later sprites draw with a substitute program, so it is checked before and after the body.
class LookDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        glContext();
        // A failed ASSERT here skips the test body, so a mode left over from earlier code is
        // reported as such and not as wrong pixels.
        ASSERT_EQ(NodeShaderType, kNodeShaderNone);
    }
    void TearDown() override {
        // Tests that close the frame inside their loops reach this call with no frame open, so
        // endFrame has to accept that.
        endFrame();
        // The pass leaves no mode behind.
        EXPECT_EQ(NodeShaderType, kNodeShaderNone);
    }
};

// Sets grey on a container and looks at a direct child and a grandchild, over three passes. The
// substitute program stays on a sprite after the pass that put it there, so the getters can be
// checked once drawing is done.
TEST_F(LookDrawing, GreySubtreeDrawsGreyAndReturnsToColourThePassAfter) {
    RefPtr<Node> root(Node::create());
    Node* panel = Node::create();
    root->addChild(panel);
    RefPtr<Texture2D> red = solid(Color4B(255, 0, 0, 255)), green = solid(Color4B(0, 255, 0, 255));
    Sprite* a = spriteAt(red.get(), 10, 10);
    Node* holder = Node::create();
    Sprite* b = spriteAt(green.get(), 30, 10);
    panel->addChild(a);
    panel->addChild(holder);
    holder->addChild(b);
    // Fetched before the first draw, since the grey pass replaces the program and the last check
    // needs the one to return to.
    GLProgram* own = a->getShaderProgram();

    panel->setIsGrey(true);
    draw(root.get());
    EXPECT_PIXEL(12, 12, Color4B(76, 76, 76, 255), 1);    // 0.299 x 255
    EXPECT_PIXEL(32, 12, Color4B(150, 150, 150, 255), 1);  // 0.587 x 255
    EXPECT_EQ(a->getShaderProgram(), lookProgram(LookProgram::kSaturation));
    EXPECT_EQ(b->getShaderProgram(), lookProgram(LookProgram::kSaturation));

    // A sprite added under the grey panel is drawn grey too.
    Sprite* late = spriteAt(red.get(), 50, 10);
    // setIsGrey is not called again after this, so the sprite has to pick up the effect from its
    // new parent.
    panel->addChild(late);
    draw(root.get());
    EXPECT_PIXEL(52, 12, Color4B(76, 76, 76, 255), 1);

    panel->setIsGrey(false);
    draw(root.get());
    EXPECT_PIXEL(12, 12, Color4B(255, 0, 0, 255), 0);
    EXPECT_PIXEL(32, 12, Color4B(0, 255, 0, 255), 0);
    EXPECT_PIXEL(52, 12, Color4B(255, 0, 0, 255), 0);
    // The sprite gets its program back during a later pass, hence the draw between
    // setIsGrey(false) and this check.
    EXPECT_EQ(a->getShaderProgram(), own);
    EXPECT_EQ(b->getShaderProgram(), green->getDefaultProgram());
}

// Brackets the cut-off between 0.98 and 0.995. Above it the sprite keeps its own program and its
// exact colour, and below it the saturation program takes over.
TEST_F(LookDrawing, SaturationJustBelowOneIsIgnoredButNotFurther) {
    RefPtr<Texture2D> red = solid(Color4B(255, 0, 0, 255));
    struct Case {
        float saturation;
        bool substituted;
    };
    for (Case c : {Case{0.995f, false}, Case{0.98f, true}, Case{0.0f, true}}) {
        SCOPED_TRACE(c.saturation);
        RefPtr<Node> root(Node::create());
        Sprite* s = spriteAt(red.get(), 0, 0);
        root->addChild(s);
        root->setSaturation(c.saturation);
        draw(root.get());
        // Red has a luminance of 0.299, mixed in by 1 - saturation. At 0.98 grey is 0.00598, so
        // red becomes 0.98598 (251) and the other channels 2; at 0 the three are 76.
        const double grey = 0.299 * (1 - c.saturation);
        Color4B expected = c.substituted ? Color4B(to8(c.saturation + grey), to8(grey), to8(grey), 255)
                                         : Color4B(255, 0, 0, 255);
        EXPECT_PIXEL(4, 4, expected, 1);
        // This check decides the 0.995 case: the saturation program would give about (254, 0, 0),
        // which the pixel tolerance of 1 cannot tell from pure red.
        EXPECT_EQ(s->getShaderProgram() == lookProgram(LookProgram::kSaturation), c.substituted);
        endFrame();
    }
}

// Sets the offset on a parent and the colour on the sprite, so the offset has to travel down the
// tree. The texture's premultiplied flag decides which of the two offset programs is expected.
TEST_F(LookDrawing, ColourOffsetSwitchesProgramsAndAddsCapped) {
    struct Case {
        const char* what;
        Color4B texel;  // as stored (premultiplied when flagged)
        bool premultiplied;
        Color3B color, offset;
        LookProgram program;
        Color4B expected;
    };
    const Color3B white(255, 255, 255);
    // Channels work out as texel x colour + offset, capped at 255. 100 + 200 stops at 255, and 100
    // x 128/255 + 1 is 51.2, stored as 51.
    const Case cases[] = {
        {"one step of red", Color4B(100, 100, 100, 255), false, white, Color3B(1, 0, 0), LookProgram::kColorOffset,
         Color4B(101, 100, 100, 255)},
        {"capped at full", Color4B(100, 100, 100, 255), false, white, Color3B(200, 0, 0), LookProgram::kColorOffset,
         Color4B(255, 100, 100, 255)},
        {"colour scales before the offset", Color4B(100, 100, 100, 255), false, Color3B(128, 255, 255),
         Color3B(1, 0, 0), LookProgram::kColorOffset, Color4B(51, 100, 100, 255)},
        // 64 + 100 x 128/255, then drawn over transparent black (one, 1 - alpha).
        {"premultiplied texels scale the offset by alpha", Color4B(64, 64, 64, 128), true, white,
         Color3B(100, 0, 0), LookProgram::kColorOffsetPreAlpha, Color4B(114, 64, 64, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Texture2D> t = solid(c.texel, c.premultiplied);
        RefPtr<Node> root(Node::create());
        Node* effect = Node::create();
        root->addChild(effect);
        Sprite* s = spriteAt(t.get(), 0, 0);
        effect->addChild(s);
        s->setColor(c.color);
        effect->setColorOffset(c.offset);
        draw(root.get());
        EXPECT_PIXEL(4, 4, c.expected, 1);
        EXPECT_EQ(s->getShaderProgram(), lookProgram(c.program));
        endFrame();
    }
    // A zero offset never switches.
    RefPtr<Texture2D> t = solid(Color4B(100, 100, 100, 255));
    RefPtr<Node> root(Node::create());
    Sprite* s = spriteAt(t.get(), 0, 0);
    root->addChild(s);
    // The setter is called with zero on purpose: the sprite must keep the default program of its
    // texture and the texel must come through unchanged, hence the tolerance of 0.
    s->setColorOffset(Color3B(0, 0, 0));
    draw(root.get());
    EXPECT_EQ(s->getShaderProgram(), t->getDefaultProgram());
    EXPECT_PIXEL(4, 4, Color4B(100, 100, 100, 255), 0);
}

// Nests an offset inside a grey node. One substitute program is used per sprite, and the outermost
// effect chooses it.
TEST_F(LookDrawing, OuterEffectCoversTheSubtreeAndInnerOnesWait) {
    RefPtr<Texture2D> red = solid(Color4B(255, 0, 0, 255));
    RefPtr<Node> root(Node::create());
    Node* grey = Node::create();
    root->addChild(grey);
    Node* shifted = Node::create();
    grey->addChild(shifted);
    Sprite* s = spriteAt(red.get(), 0, 0);
    shifted->addChild(s);
    shifted->setColorOffset(Color3B(0, 100, 0));
    grey->setIsGrey(true);
    draw(root.get());
    EXPECT_EQ(s->getShaderProgram(), lookProgram(LookProgram::kSaturation));
    // 76 in the three channels shows that the offset took no part. Offset first and grey second
    // would give about 135, and grey first would leave green at 176.
    EXPECT_PIXEL(4, 4, Color4B(76, 76, 76, 255), 1);
    endFrame();
    // Once the outer effect is gone the inner one takes over at once.
    grey->setIsGrey(false);
    // The offset was set before the first pass and is not set again, so the waiting effect has to
    // survive being covered.
    draw(root.get());
    EXPECT_EQ(s->getShaderProgram(), lookProgram(LookProgram::kColorOffset));
    EXPECT_PIXEL(4, 4, Color4B(255, 100, 0, 255), 1);
}

// Checks the mode table directly, then the state a sprite takes over from its parent, then the
// blended pixel. The same mode needs different factors for straight and premultiplied texels.
TEST_F(LookDrawing, BlendModesFollowTheTable) {
    // Over opaque red; the texel is green at half alpha (premultiplied or not).
    struct Case {
        int mode;
        bool premultiplied;
        BlendFunc func;
        Color4B expected;
    };
    // Alpha 128 is 0.502, so normal mode keeps 255 x 0.498 = 127 of the red and adds 200 x 0.502 =
    // 100 of green. Straight alpha is multiplied by itself, 64 + 127 = 191, while premultiplied
    // gives 128 + 127 = 255. Subtracting by source colour leaves red at 255, because the texel has
    // no red.
    const Case cases[] = {
        {kBlendModeNormal, false, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, Color4B(127, 100, 0, 191)},
        {kBlendModeNormal, true, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, Color4B(127, 100, 0, 255)},
        {kBlendModeAdd, false, {GL_SRC_ALPHA, GL_ONE}, Color4B(255, 100, 0, 255)},
        {kBlendModeAdd, true, {GL_ONE, GL_ONE}, Color4B(255, 100, 0, 255)},
        {kBlendModeSubtract, false, {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}, Color4B(127, 0, 0, 127)},
        {kBlendModeSubtract, true, {GL_ZERO, GL_ONE_MINUS_SRC_COLOR}, Color4B(255, 0, 0, 127)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << (c.premultiplied ? " premultiplied" : ""));
        EXPECT_EQ(blendFuncForMode(c.mode, c.premultiplied), c.func);
        // Both texels describe the same green: 200 x 128/255 is 100, the value stored in the
        // premultiplied one.
        RefPtr<Texture2D> t = c.premultiplied ? solid(Color4B(0, 100, 0, 128), true)
                                              : solid(Color4B(0, 200, 0, 128), false);
        RefPtr<Node> root(Node::create());
        // Added before the group, so it is drawn first and gives the blend its opaque red
        // destination.
        root->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 128, 128));
        // The mode is set on a container: the sprite takes it over.
        Node* group = Node::create();
        group->setBlendMode(c.mode);
        Sprite* s = spriteAt(t.get(), 0, 0);
        group->addChild(s);
        root->addChild(group);
        // Read before the draw: the mode arrives when the sprite joins the tree, not during a
        // pass. The factors then follow the sprite's own texture, since the group has none.
        EXPECT_EQ(s->getBlendMode(), c.mode);
        EXPECT_EQ(s->getBlendFunc(), c.func);
        EXPECT_EQ(s->isOpacityModifyRGB(), c.premultiplied);
        draw(root.get());
        EXPECT_PIXEL(4, 4, c.expected, 2);
        endFrame();
    }
}

// Covers textures that carry colour in the upper half and alpha, as red, in the lower half. They
// need programs that sample twice, so the plain, grey and offset cases expect different programs
// from ordinary textures.
TEST_F(LookDrawing, TwoHalfTexturesTakeTheirOwnVariants) {
    // Upper half red, lower half the alpha 128 as red.
    RefPtr<Texture2D> etc = makeTexture(
        4, 8, [](int, int y) { return y < 4 ? Color4B(255, 0, 0, 255) : Color4B(128, 0, 0, 255); }, false,
        PixelFormat::ETC);
    ASSERT_TRUE(etc);
    ASSERT_TRUE(etc->isETC());
    struct Case {
        const char* what;
        float saturation;
        Color3B offset;
        GLProgram* program;
        Color4B expected;
    };
    // Alpha 128 scales the results: 255 becomes 128, grey 76.2 becomes 38, and an offset of 100
    // becomes 50. Saturation 1 and a zero offset leave the other effect to act alone.
    const Case cases[] = {
        {"plain", 1, Color3B(0, 0, 0), etc->getDefaultProgram(), Color4B(128, 0, 0, 128)},
        {"grey", 0, Color3B(0, 0, 0), lookProgram(LookProgram::kSaturationETC), Color4B(38, 38, 38, 128)},
        // Premultiplied by the lower half, then the offset scaled by alpha.
        {"offset", 1, Color3B(0, 100, 0), lookProgram(LookProgram::kColorOffsetPreAlphaETC),
         Color4B(128, 50, 0, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> root(Node::create());
        Sprite* s = spriteAt(etc.get(), 0, 0);
        root->addChild(s);
        // The texture is 8 rows high, but the sprite reports 4, as the alpha half is not part of
        // the picture.
        EXPECT_EQ(s->getContentSize(), Size(4, 4));
        root->setSaturation(c.saturation);
        root->setColorOffset(c.offset);
        draw(root.get());
        EXPECT_EQ(s->getShaderProgram(), c.program);
        EXPECT_PIXEL(1, 1, c.expected, 1);
        EXPECT_PIXEL(1, 5, Color4B(0, 0, 0, 0), 0);  // the alpha half is never shown
        endFrame();
    }
}

// The picture is the same in each row, so the vertical part of the kernel sums up and what remains
// is one weight per column.
TEST_F(LookDrawing, BlurWeighsTheFiveByFiveKernel) {
    // 1000 texels wide: one kernel step (0.001) is one texel. One white
    // column on opaque black; the sprite shows columns 480..519.
    RefPtr<Texture2D> t = makeTexture(1000, 8, [](int x, int) {
        return x == 500 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 255);
    });
    ASSERT_TRUE(t);
    // Nearest filtering makes a kernel tap read exactly one texel. Linear filtering could blend in
    // the neighbouring column and blur the expected steps.
    t->setAliasTexParameters();
    RefPtr<Node> root(Node::create());
    Sprite* s = Sprite::createWithTexture(t.get(), Rect(480, 0, 40, 8));
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(Point(10, 10));
    root->addChild(s);
    s->setBlur(true);
    s->setBlur(false);  // does nothing
    EXPECT_TRUE(s->isBlurred());
    // Blur puts its program on the sprite straight away, without waiting for a pass as the
    // inherited effects do.
    EXPECT_EQ(s->getShaderProgram(), lookProgram(LookProgram::kBlur));
    draw(root.get());
    // Column weights of the kernel: 1+4+7+4+1, 4+16+26+16+4, 7+26+41+26+7.
    const int weights[] = {17, 66, 107, 66, 17};
    // The white column 500 is 20 columns into the sprite, which starts at x = 10, so it lands on
    // pixel 30. The weights add up to 273: the centre is 107/273, or 100, then 62 and 16. Distance
    // 3 lies outside the kernel and must be black.
    for (int dx = -3; dx <= 3; ++dx) {
        SCOPED_TRACE(dx);
        const int w = std::abs(dx) <= 2 ? weights[dx + 2] : 0;
        const int v = to8(w / 273.0);
        EXPECT_PIXEL(30 + dx, 13, Color4B(v, v, v, 255), 1);
    }
}

// The texture is 128 rows high, so one texel row fills one pixel row. It is premultiplied white,
// so colour and alpha fall together and the four channels share one expected value.
TEST_F(LookDrawing, TransparencyFadesTowardsTheChosenEdge) {
    RefPtr<Texture2D> white = makeTexture(4, 128, [](int, int) { return Color4B(255, 255, 255, 255); }, true);
    struct Case {
        int direction;
        float percent, usedPercent;
    };
    // A percent of 0 is replaced by 0.3, which the third case checks through the getter and
    // through the drawn fade.
    for (Case c : {Case{0, 0.5f, 0.5f}, Case{1, 0.5f, 0.5f}, Case{0, 0, 0.3f}}) {
        SCOPED_TRACE(::testing::Message() << "direction " << c.direction << " percent " << c.percent);
        RefPtr<Node> root(Node::create());
        Sprite* s = spriteAt(white.get(), 0, 0);
        root->addChild(s);
        s->setTransparency(c.direction, c.percent);
        EXPECT_FLOAT_EQ(s->getTransparencyPercent(), c.usedPercent);
        EXPECT_EQ(s->getShaderProgram(), lookProgram(LookProgram::kTransparency));
        draw(root.get());
        for (int y : {2, 30, 64, 100, 127}) {
            // Row y (from the bottom) shows texture t = 1 - (y + 0.5) / 128.
            const double tc = 1 - (y + 0.5) / 128;
            // Direction 0 measures from the top edge and direction 1 from the bottom. Within
            // percent of that edge the ratio climbs from 0 to 1. For direction 0 at 0.5, row 100
            // has edge 0.215 and ratio 0.43, so 110; row 30 is past the fade and stays 255.
            const double edge = c.direction == 0 ? tc : 1 - tc;
            const double ratio = c.usedPercent > edge ? edge / c.usedPercent : 1;
            const int v = to8(ratio);
            SCOPED_TRACE(y);
            EXPECT_PIXEL(1, y, Color4B(v, v, v, v), 1);
        }
        endFrame();
    }
}

}  // namespace

namespace {

// A one-glyph bitmap font: 'A' is an 8 x 10 white block.
std::string writeBlockFont() {
    // Texels outside the block are transparent, so a glyph rectangle that is off would show up as
    // missing pixels.
    makeImage(16, 16, [](int x, int y) {
        return x < 8 && y < 10 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 0);
    })->saveToPNG(scratchDir() + "lookblock.png");
    // The page names its image without a directory, so both files go into the same one.
    // BMFontConfiguration needs the common line, a page and a line height above 0 to accept the
    // text.
    writeFile(scratchDir() + "lookblock.fnt",
              "info face=\"Block\" size=10 bold=0 padding=0,0,0,0 spacing=1,1\n"
              "common lineHeight=10 base=10 scaleW=16 scaleH=16 pages=1 packed=0\n"
              "page id=0 file=\"lookblock.png\"\n"
              "chars count=1\n"
              "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n");
    return scratchDir() + "lookblock.fnt";
}

// Runs two passes per case, one with the effect on the parent and one after clearing it, so a node
// that fails to restore its own program fails the second check.
TEST_F(LookDrawing, SelfDrawingNodesTakeTheEffectToo) {
    // Scale-9 sprites and bitmap-font labels draw their own quads.
    const std::string red = writePNG("lookred.png", 12, 12, Color4B(255, 0, 0, 255));
    const std::string font = writeBlockFont();
    struct Case {
        const char* what;
        // A factory and not a node, so each node is made inside the loop that uses it. The lambdas
        // refer to the local paths above, which outlive the loop.
        std::function<Node*()> make;
        Color3B color;
        bool grey;
        Color3B offset;
        Color4B expected, own;
    };
    // The label's white glyph is tinted to 100, and the offset lifts green to 150. The scale-9
    // sprite goes from red to grey 76.
    const Case cases[] = {
        {"grey scale-9", [&] { return Scale9Sprite::create(red, Rect(4, 4, 4, 4)); }, Color3B(255, 255, 255), true,
         Color3B(0, 0, 0), Color4B(76, 76, 76, 255), Color4B(255, 0, 0, 255)},
        {"offset label", [&] { return LabelBMFont::create("A", font); }, Color3B(100, 100, 100), false,
         Color3B(0, 50, 0), Color4B(100, 150, 100, 255), Color4B(100, 100, 100, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> root(Node::create());
        Node* effect = Node::create();
        root->addChild(effect);
        Node* n = c.make();
        ASSERT_NE(n, nullptr);
        n->setAnchorPoint(Point(0, 0));
        n->setPosition(Point(10, 10));
        n->setColor(c.color);
        effect->addChild(n);
        effect->setIsGrey(c.grey);
        effect->setColorOffset(c.offset);
        draw(root.get());
        // Three pixels in from the corner lies inside both the 12 x 12 sprite and the 8 x 10
        // glyph.
        EXPECT_PIXEL(13, 13, c.expected, 1);
        endFrame();
        // Back to its own look the pass after.
        effect->setIsGrey(false);
        effect->setColorOffset(Color3B(0, 0, 0));
        draw(root.get());
        EXPECT_PIXEL(13, 13, c.own, 1);
        endFrame();
    }
}

}  // namespace
