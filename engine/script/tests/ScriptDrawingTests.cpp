// Drawing nodes, labels and the text field driven from scripts, checked on
// real GL pixels.

#include "ScriptTestSupport.h"

#include "engine/nodes/Node.h"
#include "engine/script/bindings/EngineBindings.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/textures/tests/TextureTestSupport.h"
#include "engine/touch/TouchDispatcher.h"

namespace scripttest {
namespace {

using namespace engine::testing_gl;
using engine::Color4B;

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

// Needs a GL context besides the script engine, because the tests read back drawn pixels.
class ScriptDrawingTest : public ScriptTest {
protected:
    void SetUp() override {
        // The context comes first so that it exists before any script creates a texture or a
        // drawing node.
        glContext();
        ScriptTest::SetUp();
        engine::script::registerEngineBindings(L());
    }
    // Hands file paths to a script as globals, so they need no quoting inside the Lua text.
    void setGlobal(const char* name, const std::string& value) {
        lua_pushlstring(L(), value.data(), value.size());
        lua_setglobal(L(), name);
    }
};

TEST_F(ScriptDrawingTest, ScriptBuiltTreeDrawsWhereItSays) {
    setGlobal("RED_PNG", writePNG("script_red.png", 8, 8, kRed));
    setGlobal("GREEN_PNG", writePNG("script_green.png", 8, 8, kGreen));
    run(R"lua(
        root = Node:create(); root:retain()
        local layer = LayerColor:create(ccc4(0, 0, 255, 255), 30, 20)
        layer:setPosition(10, 5)
        root:addChild(layer)
        local sprite = Sprite:create(RED_PNG)
        sprite:setAnchorPoint(ccp(0, 0)); sprite:setPosition(ccp(60, 60)); sprite:setScale(2)
        root:addChild(sprite)
        local panel = Scale9Sprite:create(GREEN_PNG, CCRectMake(2, 2, 4, 4))
        panel:setPreferredSize(CCSizeMake(24, 10)); panel:setAnchorPoint(ccp(0, 0)); panel:setPosition(90, 10)
        root:addChild(panel)
        local draw = DrawNode:create()
        draw:drawRect(ccp(10, 100), ccp(20, 110), Color4F(1, 1, 1, 1))
        root:addChild(draw)
        hidden = Sprite:create(RED_PNG); hidden:setPosition(110, 110); hidden:setVisible(false)
        root:addChild(hidden)
        spriteSize = sprite:getContentSize().width
    )lua");
    // The content size is the image's own 8 points; setScale(2) does not change it.
    EXPECT_EQ(global("spriteSize"), "8");
    auto* root = nativeOf<engine::Node>("root");
    ASSERT_NE(root, nullptr);
    beginFrame();
    // With the identity transform, positions in the script are the pixel positions read below. The
    // tolerance of 0 asks for the exact colour.
    root->visit(&renderContext(), engine::AffineTransform::identity());
    // The layer covers x 10 to 40 and y 5 to 25.
    EXPECT_TRUE(near(pixelAt(20, 10), kBlue, 0)) << pixelAt(20, 10);
    EXPECT_TRUE(near(pixelAt(62, 62), kRed, 0)) << pixelAt(62, 62);
    // At scale 2 the sprite covers 60 to 76 in both directions. Unscaled it would end at 68, so
    // this pixel proves the scaling.
    EXPECT_TRUE(near(pixelAt(74, 74), kRed, 0)) << pixelAt(74, 74);  // scaled to 16 points
    // The panel covers x 90 to 114 and y 10 to 20. This pixel lies near its far corner, and the
    // one checked next lies just past its right edge.
    EXPECT_TRUE(near(pixelAt(112, 18), kGreen, 0)) << pixelAt(112, 18);  // stretched to 24 x 10
    EXPECT_EQ(pixelAt(115, 15).a, 0);
    EXPECT_TRUE(near(pixelAt(15, 105), kWhite, 0)) << pixelAt(15, 105);
    // The hidden sprite is placed on this very pixel, so an alpha of 0 shows that it was skipped.
    EXPECT_EQ(pixelAt(110, 110).a, 0);
    endFrame();
    run("root:release()");
}

TEST_F(ScriptDrawingTest, NodesVisitedBetweenBeginAndEndLandInTheRenderTexture) {
    // Only the visit between beginWithClear() and endToLua() is meant for the texture. The target
    // is retained so that it can be read from C++ afterwards.
    run(R"lua(
        target = RenderTexture:create(32, 16); target:retain()
        local block = LayerColor:create(ccc4(0, 255, 0, 255), 8, 4)
        block:setPosition(2, 10)
        target:beginWithClear(0, 0, 1, 1)
        block:visit()
        target:endToLua()
        block:visit()  -- nothing open: draws nowhere
    )lua");
    auto* target = nativeOf<engine::RenderTexture>("target");
    ASSERT_NE(target, nullptr);
    engine::RefPtr<engine::Image> image = target->newImage();
    ASSERT_TRUE(image);
    // Image rows run from the top, four bytes per pixel and 32 pixels per row: (3, 3) starts at
    // byte (3 * 32 + 3) * 4 = 396.
    auto at = [&](int x, int yFromTop) {
        const uint8_t* p = image->getData() + (static_cast<size_t>(yFromTop) * 32 + x) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    // The block's bottom edge is at y 10 and its height is 4, so in the 16 rows it fills rows 2 to
    // 5 from the top and columns 2 to 9. The second pixel lies outside it and shows the blue clear
    // colour.
    EXPECT_TRUE(near(at(3, 3), kGreen, 0)) << at(3, 3);
    EXPECT_TRUE(near(at(20, 8), kBlue, 0)) << at(20, 8);
    run("target:release()");
}

TEST_F(ScriptDrawingTest, LabelsAndTheTextFieldHandler) {
    const size_t base = engine->handlers().size();
    run(R"lua(
        local label = LabelTTF:create("Hello", "Arial", 20)
        labelWidth = label:getContentSize().width
        label:setString("Hello, world")
        longerWidth = label:getContentSize().width
        events = {}
        field = TextField:create("name?", "Arial", 14); field:retain()
        field:registerScriptTextFieldHandler(function(event, text)
            events[#events + 1] = event .. (text and ("=" .. text) or "")
            return text == "no"  -- true refuses the change
        end)
        attached = field:attachWithIME()
    )lua");
    EXPECT_GT(std::stod(global("labelWidth")), 10);
    // The widths are compared with each other, since exact values depend on the font in use.
    EXPECT_GT(std::stod(global("longerWidth")), std::stod(global("labelWidth")));
    EXPECT_EQ(engine->handlers().size(), base + 1);
    auto* ime = engine::IMEDispatcher::getInstance();
    // Text goes in through the input dispatcher, which passes it to the attached field. The second
    // argument is the length of the text.
    ime->dispatchInsertText("ab", 2);
    ime->dispatchInsertText("no", 2);
    // The handler returns false for "ab", which is kept, and true for "no", which is refused but
    // still recorded. The events are joined after detaching so that the last one is included; it
    // carries no text.
    run("typed = field:getString(); field:detachWithIME(); joined = table.concat(events, ' ')");
    EXPECT_EQ(global("typed"), "ab");
    EXPECT_EQ(global("joined"), "attach insert=ab insert=no detach");
    EXPECT_EQ(global("attached"), "boolean");

    // The handler goes with the field.
    run("field:release()");
    // release() undoes the script's retain(), and clearing the pool drops the reference from
    // create(). Only then is the field destroyed and its handler given up.
    pool.clear();
    EXPECT_EQ(engine->handlers().size(), base);
    EXPECT_EQ(errorOf("field:getString()"), "t:1: invalid 'self' in function 'getString'");
}

}  // namespace
}  // namespace scripttest
