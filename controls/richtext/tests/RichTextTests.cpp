// Rich text layout, subtitles and rendering nodes into textures, on the
// build's DejaVu bitmap font (line height 75) and installed TrueType fonts
// (DejaVu Sans for Latin text, WenQuanYi for CJK), with a controlled frame
// clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/number/TvNumberTextNode.h"
#include "controls/richtext/FontWidthCache.h"
#include "controls/richtext/TvDrawTexture.h"
#include "controls/richtext/TvRichTextNode.h"
#include "controls/richtext/TvSubtitleNode.h"
#include "controls/richtext/TvTextNode.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Scene.h"
#include "engine/renderer/tests/GLTestSupport.h"
#include "engine/sprites/LayerColor.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "testsupport/HeadlessScene.h"
#include "testsupport/LogCapture.h"

using namespace tavrin;
using engine::Color3B;
using engine::Color4B;
using engine::Node;
using engine::Point;
using engine::Rect;
using engine::RefPtr;
using engine::Size;

namespace {

const char* const kLatin = "DejaVu Sans";
const std::string kCjkChar = "\xE4\xB8\xAD";  // one ideograph
const Color3B kBlack(0, 0, 0);

class RichText : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing_gl::glContext();
        scene = corvel_test::runHeadlessScene();
        // The default number font is found by its asset name.
        engine::FileUtils::getInstance().addSearchPath(std::string(CORVEL_BINARY_DIR) + "/test-fixtures/controls/");
    }
    void TearDown() override { corvel_test::endHeadlessScene(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->stepFrame(1.0f / 60);
    }
    // Texts of the laid-out nodes, "#" for other nodes.
    static std::vector<std::string> texts(TvRichTextNode* rich) {
        std::vector<std::string> out;
        for (const auto& n : rich->getSubNodes()) {
            if (auto* t = dynamic_cast<TvTextNode*>(n.get())) out.push_back(t->getString());
            else if (auto* b = dynamic_cast<engine::LabelBMFont*>(n.get())) out.push_back(b->getString());
            else out.push_back("#");
        }
        return out;
    }
    RefPtr<engine::Scene> scene;
};

TEST_F(RichText, WithoutABoxWidthEveryRunSitsOnOneLine) {
    RefPtr<TvRichTextNode> rich(TvRichTextNode::create(Size(0, 0), 2));
    rich->addTextNodeInfo("Gold ", 20, kBlack, kLatin);
    rich->addNumTextNodeInfo("12.5", 30, kBlack);  // the default number font
    rich->addImageNode(engine::LayerColor::create(Color4B(255, 0, 0, 255), 10, 50));
    rich->addTextNodeInfo("left", 20, kBlack, kLatin);
    rich->parseAndDisplay();
    EXPECT_EQ(texts(rich.get()), (std::vector<std::string>{"Gold ", "12.50", "#", "left"}));
    float sum = 0, tallest = 0;
    for (const auto& n : rich->getSubNodes()) {
        EXPECT_EQ(n->getParent(), rich.get());
        sum += n->getBoundingBox().size.width;
        tallest = std::max(tallest, n->getBoundingBox().size.height);
    }
    EXPECT_FLOAT_EQ(rich->getContentSize().width, sum);
    EXPECT_FLOAT_EQ(rich->getContentSize().height, tallest);
    EXPECT_EQ(rich->getLineCount(), 1u);
    // The number's own size is half the line height its file gives (75).
    auto* number = dynamic_cast<TvNumberTextNode*>(rich->getSubNodes()[1].get());
    ASSERT_TRUE(number);
    EXPECT_FLOAT_EQ(number->getFontDesignSize(), 37.5f);
    EXPECT_FLOAT_EQ(number->getScaleFactor(), 0.8f);
}

TEST_F(RichText, LinesStackDownAndAZeroHeightBoxEndsOnTheLastLine) {
    RefPtr<TvRichTextNode> rich(TvRichTextNode::create(Size(400, 0), 2));
    rich->addTextNodeInfo("first\nsecond", 20, kBlack, kLatin);
    rich->addTextNodeInfo("third", 30, kBlack, kLatin);
    rich->parseAndDisplay();
    // The line feed ends a line and draws nothing; the next run goes on.
    EXPECT_EQ(texts(rich.get()), (std::vector<std::string>{"first", "second", "third"}));
    const auto& nodes = rich->getSubNodes();
    const float h1 = nodes[0]->getBoundingBox().size.height, h2 = nodes[2]->getBoundingBox().size.height;
    EXPECT_FLOAT_EQ(rich->getContentSize().height, h1 + h2);
    EXPECT_FLOAT_EQ(rich->getContentSize().width, 400);
    EXPECT_FLOAT_EQ(nodes[0]->getPosition().y, h2);
    // Bottom-aligned in the second line, which the taller run sets.
    EXPECT_FLOAT_EQ(nodes[1]->getPosition().y, 0);
    EXPECT_FLOAT_EQ(nodes[2]->getPosition().y, 0);
    EXPECT_FLOAT_EQ(nodes[2]->getPosition().x, nodes[1]->getBoundingBox().size.width);
}

TEST_F(RichText, LinesAlignTheirNodesTopCentreOrBottom) {
    // A short run after a tall one, and one before it.
    for (int alignment : {0, 1, 2}) {
        RefPtr<TvRichTextNode> rich(TvRichTextNode::create(Size(0, 100), alignment));
        rich->addTextNodeInfo("a", 20, kBlack, kLatin);
        rich->addImageNode(engine::LayerColor::create(Color4B(255, 0, 0, 255), 10, 60));
        rich->addTextNodeInfo("b", 20, kBlack, kLatin);
        rich->parseAndDisplay();
        const auto& n = rich->getSubNodes();
        const float textH = n[0]->getBoundingBox().size.height;
        const float expected = alignment == 0 ? 100 - textH : alignment == 1 ? 100 - 30 - textH / 2 : 40;
        EXPECT_FLOAT_EQ(n[0]->getPosition().y, expected) << alignment;
        EXPECT_FLOAT_EQ(n[2]->getPosition().y, expected) << alignment;
        EXPECT_FLOAT_EQ(n[1]->getPosition().y, 40) << alignment;
    }
}

TEST_F(RichText, PlainRunsWrapByEstimatedCharacterWidths) {
    const float latin = getWidthByKeyFromFontCache(kLatin, 20, false);
    const float cjk = getWidthByKeyFromFontCache(kLatin, 20, true);
    EXPECT_GT(cjk, latin);  // the CJK sample drawn from a CJK face
    EXPECT_EQ(getWidthByKeyFromFontCache(kLatin, 20, false), latin);

    RefPtr<TvRichTextNode> rich(TvRichTextNode::create(Size(latin * 10.5f, 0), 2));
    rich->addTextNodeInfo("abcdefghijklmnopqrstuvwxy", 20, kBlack, kLatin);
    rich->parseAndDisplay();
    // An eleventh estimated character would reach the box: ten a line.
    EXPECT_EQ(texts(rich.get()), (std::vector<std::string>{"abcdefghij", "klmnopqrst", "uvwxy"}));
    EXPECT_EQ(rich->getLineCount(), 3u);

    // A CJK character wider than what is left still lands on an empty line.
    RefPtr<TvRichTextNode> narrow(TvRichTextNode::create(Size(cjk / 2, 0), 2));
    narrow->addTextNodeInfo(kCjkChar + kCjkChar, 20, kBlack, kLatin);
    narrow->parseAndDisplay();
    EXPECT_EQ(texts(narrow.get()), (std::vector<std::string>{kCjkChar, kCjkChar}));

    // Whole-string rendering keeps a long run on one line.
    RefPtr<TvRichTextNode> whole(TvRichTextNode::create(Size(latin * 5, 0), 2));
    whole->setIsWholeStrRendering(true);
    whole->addTextNodeInfo("abcdefghijklmnop", 20, kBlack, kLatin);
    whole->addTextNodeInfo("q", 20, kBlack, kLatin);
    whole->parseAndDisplay();
    EXPECT_EQ(texts(whole.get()), (std::vector<std::string>{"abcdefghijklmnop", "q"}));
    EXPECT_EQ(whole->getLineCount(), 1u);
    EXPECT_FLOAT_EQ(whole->getContentSize().width, latin * 5);
}

TEST_F(RichText, CutAndStrayUtf8BytesStayInsideTheText) {
    RefPtr<TvRichTextNode> rich(TvRichTextNode::create(Size(1000, 0), 2));
    // A stray continuation byte, a sequence cut by a plain letter and one
    // cut by the end of the text.
    const std::string text = std::string("a\x80") + "b\xE4\xB8z" + "\xE4\xB8";
    rich->addTextNodeInfo(text, 20, kBlack, kLatin);
    rich->parseAndDisplay();
    ASSERT_EQ(texts(rich.get()).size(), 1u);
    EXPECT_EQ(texts(rich.get())[0], text);
}

TEST_F(RichText, RunsThatCannotBeMadeAreSkippedAndLoggedAndALayoutCanBeRedone) {
    corvel_test::LogCapture log;
    // An image run by frame name, as movie clips find frames.
    RefPtr<engine::Texture2D> icon = RefPtr<engine::Texture2D>::adopt(new engine::Texture2D());
    ASSERT_TRUE(icon->initEmpty(16, 12, engine::PixelFormat::RGBA8888));
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(engine::SpriteFrame::create(icon.get(), Rect(0, 0, 16, 12)),
                                                           "rich-icon.png");
    RefPtr<TvRichTextNode> rich(TvRichTextNode::create(Size(0, 0), 2));
    rich->addImageNodeInfo("rich-icon.png");
    rich->addTextNodeInfo("x", 20, kBlack, kLatin);
    rich->addNumTextNodeInfo("5", 20, kBlack, "asset/fnt/none.fnt");
    rich->addImageNodeInfo("no_such_image.png");
    rich->addTextNodeInfo("y", 20, kBlack, kLatin);
    rich->parseAndDisplay();
    EXPECT_EQ(texts(rich.get()), (std::vector<std::string>{"#", "x", "y"}));
    EXPECT_EQ(rich->getSubNodes()[0]->getContentSize(), Size(16, 12));
    EXPECT_TRUE(log.contains("TvRichTextNode: run of type 2 skipped")) << log.lines.size();
    EXPECT_TRUE(log.contains("TvRichTextNode: run of type 3 skipped"));
    const float width = rich->getContentSize().width;
    rich->addTextNodeInfo("z", 20, kBlack, kLatin);
    rich->parseAndDisplay();
    EXPECT_EQ(rich->getChildrenCount(), 4u);
    EXPECT_GT(rich->getContentSize().width, width);
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("rich-icon.png");
}

TEST_F(RichText, AttributesSetTheDefaultsOfAttributedText) {
    RefPtr<TvRichTextNode> rich(TvRichTextNode::create(Size(0, 0), 2));
    RichTextAttributes a;
    a.fontSize = 26;
    a.color = Color3B(255, 10, 0);
    rich->setRichTextAttributes(a);
    rich->addAttributedText("hot");
    rich->addTextNodeInfo("plain", 12, kBlack);  // a missing font means Courier
    rich->parseAndDisplay();
    EXPECT_FLOAT_EQ(rich->defaultFontSize, 26);
    EXPECT_EQ(rich->defaultFontName, "Courier");
    auto* hot = dynamic_cast<TvTextNode*>(rich->getSubNodes()[0].get());
    auto* plain = dynamic_cast<TvTextNode*>(rich->getSubNodes()[1].get());
    ASSERT_TRUE(hot && plain);
    EXPECT_EQ(hot->getFontFillColor(), Color3B(255, 10, 0));
    EXPECT_FLOAT_EQ(hot->getFontSize(), 26);
    EXPECT_EQ(plain->getFontName(), "Courier");
    EXPECT_EQ(rich->getBoundRect(), Rect(Point(), rich->getContentSize()));
}

TEST_F(RichText, SubtitlePiecesAppearOneAnIntervalAndFadeIn) {
    TvSubtitleNode* sub = TvSubtitleNode::create(Size(0, 0), 2);
    scene->addChild(sub);
    EXPECT_EQ(sub->getAnimationType(), 1);
    sub->setInterval(0.2f);
    sub->setDuration(0.6f);
    for (const char* piece : {"one ", "two ", "three"}) sub->addTextNodeInfo(piece, 20, kBlack, kLatin);
    sub->parseAndDisplay();
    std::vector<size_t> shown;
    for (int f = 0; f < 40; ++f) {
        frames(1);
        shown.push_back(sub->getChildrenCount());
    }
    // 60 frames a second: a piece about every 12 frames (shown[i] is the
    // count after i + 1 frames).
    EXPECT_EQ(shown[10], 0u);
    EXPECT_EQ(shown[12], 1u);
    EXPECT_EQ(shown[22], 1u);
    EXPECT_EQ(shown[24], 2u);
    EXPECT_EQ(shown[34], 2u);
    EXPECT_EQ(shown[36], 3u);
    Node* first = sub->getSubNodes()[0].get();
    EXPECT_GT(first->getOpacity(), 100);  // 0.45 s of a 0.6 s fade
    EXPECT_LT(first->getOpacity(), 255);
    EXPECT_LT(sub->getSubNodes()[2]->getOpacity(), 40);  // four frames into its fade
    frames(60);
    EXPECT_EQ(sub->getSubNodes()[2]->getOpacity(), 255);
    EXPECT_FALSE(sub->isAnimating());

    // After the first piece, displayImmediately adds the others at once.
    sub->parseAndDisplay();
    frames(13);
    EXPECT_EQ(sub->getChildrenCount(), 1u);
    sub->displayImmediately();
    EXPECT_EQ(sub->getChildrenCount(), 3u);
    frames(40);
    EXPECT_EQ(sub->getChildrenCount(), 3u);

    // Scaling up, and no reveal at all.
    sub->setAnimationType(2);
    sub->parseAndDisplay();
    frames(13);
    EXPECT_EQ(sub->getChildrenCount(), 1u);
    EXPECT_LT(sub->getSubNodes()[0]->getScale(), 1);
    sub->setAnimationType(0);
    sub->parseAndDisplay();
    EXPECT_EQ(sub->getChildrenCount(), 3u);
}

// Red over the top half, blue over the bottom half of a 40×20 node at
// (30, 50) in its parent.
Node* twoBands() {
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setPosition(Point(30, 50));
    auto* red = engine::LayerColor::create(Color4B(255, 0, 0, 255), 40, 10);
    red->setPosition(Point(0, 10));
    node->addChild(red);
    node->addChild(engine::LayerColor::create(Color4B(0, 0, 255, 255), 40, 10));
    return node;
}

TEST_F(RichText, NodesRenderUprightIntoTextures) {
    RefPtr<Node> node(twoBands());
    RefPtr<engine::Texture2D> texture(TvDrawTexture::drawTexture2DFromNode(node.get()));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getContentSize(), Size(40, 20));
    // Part of it: the lower 30×15 of the bands, from their left edge.
    RefPtr<engine::Texture2D> part(TvDrawTexture::drawTexture2DFromNode(node.get(), Rect(30, 50, 30, 15)));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->getContentSize(), Size(30, 15));
    EXPECT_EQ(node->getPosition(), Point(30, 50));  // the node is left as it was

    auto drawn = [](engine::Texture2D* t) {
        RefPtr<engine::Sprite> sprite(engine::Sprite::createWithTexture(t));
        sprite->setAnchorPoint(Point(0, 0));
        engine::testing_gl::beginFrame();
        sprite->visit(&engine::testing_gl::renderContext(), engine::AffineTransform::identity());
        return sprite;
    };
    drawn(texture.get());
    EXPECT_EQ(engine::testing_gl::pixelAt(20, 15), Color4B(255, 0, 0, 255));
    EXPECT_EQ(engine::testing_gl::pixelAt(20, 4), Color4B(0, 0, 255, 255));
    engine::testing_gl::endFrame();
    drawn(part.get());
    EXPECT_EQ(engine::testing_gl::pixelAt(5, 12), Color4B(255, 0, 0, 255));  // rows 10..15 of the bands
    EXPECT_EQ(engine::testing_gl::pixelAt(5, 3), Color4B(0, 0, 255, 255));
    EXPECT_EQ(engine::testing_gl::pixelAt(29, 3), Color4B(0, 0, 255, 255));
    engine::testing_gl::endFrame();

    EXPECT_EQ(TvDrawTexture::drawTexture2DFromNode(node.get(), Rect(0, 0, 0, 10)), nullptr);
    EXPECT_EQ(TvDrawTexture::drawTexture2DFromNode(node.get(), Rect(0, 0, 100000, 10)), nullptr);
    EXPECT_EQ(TvDrawTexture::getRenderTextureFromNode(nullptr), nullptr);

    // Under a key: in both caches, replaced by a second render.
    engine::Texture2D* keyed = TvDrawTexture::drawTexture2DFromNode(node.get(), std::nullopt, "bands");
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey("bands"), keyed);
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bands");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getTexture(), keyed);
    engine::Texture2D* again = TvDrawTexture::drawTexture2DFromNode(node.get(), Rect(30, 50, 10, 10), "bands");
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey("bands"), again);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bands")->getTexture(), again);
    engine::TextureCache::getInstance()->removeTextureForKey("bands");
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("bands");
}

}  // namespace
