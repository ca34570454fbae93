/*
 * Runs the director against an off-screen view and checks the outcome mainly by reading pixels
 * back. The fixture hands the view and its render context to the director and starts an empty
 * scene; the drawing tests add or visit nodes, then frame() and framePixel() turn the result into
 * colours at bottom-up coordinates. The keyboard and text-entry tests record callbacks in order
 * instead. The director, texture cache and input dispatcher are shared by the whole program, so
 * the texture and listener registered there are removed by the test that added them.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/renderer/GLViewHeadless.h"
#include "engine/sprites/LayerColor.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/text/TextEntryDialog.h"
#include "engine/textures/TextureCache.h"
#include "engine/touch/TouchDispatcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

namespace {

// Pixel of the saved frame, GL orientation (y up).
Color4B framePixel(Image* shot, int x, int y) {
    // Image rows start at the top, so y is flipped: in a 160-row frame y = 0 reads row 159.
    const uint8_t* p = shot->getData() + ((size_t)(shot->getHeight() - 1 - y) * shot->getWidth() + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

// Passes the frame through a PNG file whose name carries the process id, so parallel test programs
// do not overwrite each other. The file is deleted once loaded.
RefPtr<Image> frame(GLViewHeadless* view) {
    std::string path = std::string(CORVEL_BINARY_DIR) + "/glview_" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(view->saveScreenshot(path));
    auto image = makeRef<Image>();
    EXPECT_TRUE(image->initWithFile(path));
    unlink(path.c_str());
    return image;
}

class GLViewHeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = GLViewHeadless::create(240, 160);
        ASSERT_NE(view.get(), nullptr);
        Director* d = Director::getInstance();
        d->setOpenGLView(view.get());
        d->setRenderContext(view->getRenderContext());
        // Design 120×80 shown on 240×160: a point is 2×2 pixels.
        d->setDesignResolutionSize(120, 80, ResolutionPolicy::NO_BORDER);
        scene = Scene::create();
        d->runWithScene(scene.get());
    }
    RefPtr<GLViewHeadless> view;
    RefPtr<Scene> scene;
};

}  // namespace

TEST_F(GLViewHeadlessTest, DirectorDrawsTheSceneThroughTheDesignResolution) {
    ASSERT_TRUE(view->isOpenGLReady());
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 60, 40));
    Director::getInstance()->drawScene();
    EXPECT_EQ(view->getSwapCount(), 1);
    RefPtr<Image> shot = frame(view.get());
    ASSERT_EQ(shot->getWidth(), 240);
    // 60×40 points are 120×80 pixels, so (119, 79) is the last lit corner and (121, 81) lies past
    // both edges.
    EXPECT_EQ(framePixel(shot.get(), 119, 79), Color4B(255, 0, 0, 255));
    EXPECT_EQ(framePixel(shot.get(), 121, 81), Color4B(0, 0, 0, 255));
}

TEST_F(GLViewHeadlessTest, ScissorInPointsClipsTheFrame) {
    view->setScissorEnabled(true);
    view->setScissorInPoints(10, 10, 20, 20);
    LayerColor* full = LayerColor::create(Color4B(0, 255, 0, 255), 120, 80);
    // Drawn between the view's begin and end like a clipping node would.
    view->beginFrame();
    view->setScissorEnabled(true);
    view->setScissorInPoints(10, 10, 20, 20);
    // A render target used inside the clipped subtree must not end the clip.
    RefPtr<RenderTexture> offscreen(RenderTexture::create(8, 8));
    ASSERT_TRUE(offscreen);
    offscreen->beginWithClear(1, 1, 1, 1);
    offscreen->end();
    // Visiting the layer directly bypasses drawScene(), so the test itself has to open and close
    // the view's frame around it.
    full->visit(view->getRenderContext(), AffineTransform::identity());
    view->setScissorEnabled(false);
    view->endFrame();
    RefPtr<Image> shot = frame(view.get());
    // The clip from 10 to 30 points is pixels 20 to 60 on both axes, so 21 and 58 are inside, 19
    // and 61 outside.
    EXPECT_EQ(framePixel(shot.get(), 21, 21), Color4B(0, 255, 0, 255));
    EXPECT_EQ(framePixel(shot.get(), 58, 58), Color4B(0, 255, 0, 255));
    EXPECT_EQ(framePixel(shot.get(), 19, 30), Color4B(0, 0, 0, 255));
    EXPECT_EQ(framePixel(shot.get(), 61, 30), Color4B(0, 0, 0, 255));
}

TEST_F(GLViewHeadlessTest, LostContextRebuildsWhatTheSceneDraws) {
    std::vector<uint8_t> blue = {0, 0, 255, 255};
    auto image = makeRef<Image>();
    ASSERT_TRUE(image->initWithRGBA(1, 1, blue, true));
    Texture2D* t = TextureCache::getInstance()->addImage(image.get(), "lost-context-blue");
    ASSERT_NE(t, nullptr);
    Sprite* s = Sprite::createWithTexture(t);
    s->setAnchorPoint(Point(0, 0));
    // One texel scaled by 10 spans 10 points, or 20 pixels: (5, 5) is blue and (25, 25) is
    // background. The anchor in the corner makes it grow from the origin.
    s->setScale(10);
    scene->addChild(s);
    // The loss comes after the texture was made and before the first draw, so the blue pixel below
    // shows that the texture was rebuilt.
    ASSERT_TRUE(view->simulateContextLoss());
    Director::getInstance()->drawScene();
    RefPtr<Image> shot = frame(view.get());
    EXPECT_EQ(framePixel(shot.get(), 5, 5), Color4B(0, 0, 255, 255));
    EXPECT_EQ(framePixel(shot.get(), 25, 25), Color4B(0, 0, 0, 255));
    TextureCache::getInstance()->removeTextureForKey("lost-context-blue");
}

namespace {

// Records only i.end, the frame the keyboard finishes at, so showing gives y = 0 and hiding gives
// y = −30 for a height of 30.
struct KeyboardListener : IMEDelegate {
    std::vector<std::string> seen;
    void keyboardWillShow(const IMEKeyboardNotificationInfo& i) override { record("will show", i); }
    void keyboardDidShow(const IMEKeyboardNotificationInfo& i) override { record("did show", i); }
    void keyboardWillHide(const IMEKeyboardNotificationInfo& i) override { record("will hide", i); }
    void keyboardDidHide(const IMEKeyboardNotificationInfo& i) override { record("did hide", i); }
    void record(const char* what, const IMEKeyboardNotificationInfo& i) {
        char line[96];
        std::snprintf(line, sizeof line, "%s %g,%g %gx%g", what, i.end.origin.x, i.end.origin.y, i.end.size.width,
                      i.end.size.height);
        seen.push_back(line);
    }
};

}  // namespace

TEST_F(GLViewHeadlessTest, KeyboardStateReachesTheKeyboardListeners) {
    KeyboardListener listener;
    IMEDispatcher::getInstance()->addDelegate(&listener);
    view->setSoftKeyboardHeight(30);
    view->setIMEKeyboardState(true);
    view->setIMEKeyboardState(true);  // no change, no notification
    EXPECT_TRUE(view->isKeyboardShown());
    view->setIMEKeyboardState(false);
    IMEDispatcher::getInstance()->removeDelegate(&listener);
    // The end frame: along the bottom of the 120×80 design area, then below it.
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"will show 0,0 120x30", "did show 0,0 120x30",
                                                       "will hide 0,-30 120x30", "did hide 0,-30 120x30"}));
}

TEST_F(GLViewHeadlessTest, ScriptedTextEntryAnswersInALaterFrame) {
    view->installTextEntryDialog();
    std::vector<std::string> answers;
    auto record = [&](const std::string& t) { answers.push_back(t); };
    ASSERT_TRUE(showTextEntryDialog("Name", "old", 6, 0, 1, 3, record));
    EXPECT_TRUE(view->isTextEntryDialogOpen());
    EXPECT_EQ(view->getTextEntryRequest().prompt, "Name");
    Director::getInstance()->drawScene();  // nothing queued: it stays open
    EXPECT_TRUE(answers.empty());
    view->queueTextEntryAnswer("typed");
    EXPECT_TRUE(answers.empty());  // not while the script that opened it runs
    // Queuing only stores the answer; drawing a frame delivers it and closes the dialog. The last
    // number passed at opening was 3, hence "typ"; the dialogs below pass 0 and "first" comes back
    // whole.
    Director::getInstance()->drawScene();
    EXPECT_EQ(answers, std::vector<std::string>{"typ"});  // cut to the maximum length
    EXPECT_FALSE(view->isTextEntryDialogOpen());

    // A second dialog replacing an open one answers the first with its own text.
    ASSERT_TRUE(showTextEntryDialog("A", "first", 6, 4, 1, 0, record));
    // Opening B runs A's callback at once, without a frame in between.
    ASSERT_TRUE(showTextEntryDialog("B", "second", 6, 4, 1, 0, record));
    EXPECT_EQ(answers.back(), "first");
    // The handler goes with the view.
    Director::getInstance()->setRenderContext(nullptr);
    // The handler goes only when the view is destroyed, so each holder has to let go: the
    // director, the fixture's reference and then whatever the pool still keeps.
    Director::getInstance()->setOpenGLView(nullptr);
    view = nullptr;
    AutoreleasePool::current().clear();
    EXPECT_FALSE(hasTextEntryDialogHandler());
}
