// The engine library on its own: this program links every object of it
// (see CMakeLists.txt) and nothing of the other modules, then draws one
// headless frame through the director.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLViewHeadless.h"
#include "engine/renderer/Screenshot.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

using namespace engine;

namespace {

// Pixel of a captured frame (top row first), GL orientation (y up).
Color4B pixel(Image* frame, int x, int y) {
    const uint8_t* p = frame->getData() + ((size_t)(frame->getHeight() - 1 - y) * frame->getWidth() + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

TEST(EngineAlone, DirectorDrawsASpriteInAHeadlessFrame) {
    RefPtr<GLViewHeadless> view(GLViewHeadless::create(64, 64));
    ASSERT_TRUE(view);
    Director* director = Director::getInstance();
    director->setOpenGLView(view.get());
    director->setRenderContext(view->getRenderContext());

    std::vector<uint8_t> red;
    for (int i = 0; i < 8 * 8; ++i) red.insert(red.end(), {255, 0, 0, 255});
    auto image = makeRef<Image>();
    ASSERT_TRUE(image->initWithRGBA(8, 8, red, true));
    auto texture = makeRef<Texture2D>();
    ASSERT_TRUE(texture->initWithImage(image.get()));

    Scene* scene = Scene::create();
    Sprite* plain = Sprite::createWithTexture(texture.get());
    plain->setAnchorPoint(Point(0, 0));
    plain->setPosition(Point(8, 8));
    scene->addChild(plain);
    // A look effect too: the substitute programs live in the engine.
    Sprite* grey = Sprite::createWithTexture(texture.get());
    grey->setAnchorPoint(Point(0, 0));
    grey->setPosition(Point(32, 8));
    grey->setIsGrey(true);
    scene->addChild(grey);
    director->runWithScene(scene);
    director->stepFrame(0);
    EXPECT_EQ(view->getSwapCount(), 1);

    glBindFramebuffer(GL_FRAMEBUFFER, view->getGLContext().framebuffer());
    RefPtr<Image> frame = captureFramebuffer(0, 0, 64, 64);
    ASSERT_TRUE(frame);
    EXPECT_EQ(pixel(frame.get(), 10, 10), Color4B(255, 0, 0, 255));
    const Color4B g = pixel(frame.get(), 34, 10);
    EXPECT_NEAR(g.r, 76, 1);  // 0.299 x 255 in every channel
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    EXPECT_EQ(pixel(frame.get(), 20, 10), Color4B(0, 0, 0, 255));

    director->end();
    AutoreleasePool::current().clear();
}

}  // namespace
