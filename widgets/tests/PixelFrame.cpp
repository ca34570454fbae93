/*
 * Lends a headless GL view to the process-wide director, steps it once per draw() and keeps the
 * captured image for pixel() to read. The destructor body ends the director while m_view still
 * exists. draw() uses m_view unchecked, so ready() has to hold first.
 */
#include "widgets/tests/PixelFrame.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Screenshot.h"

namespace widgettest {

PixelFrame::PixelFrame(int width, int height)
    : m_view(engine::GLViewHeadless::create(width, height)), m_width(width), m_height(height) {
    if (!m_view) return;
    engine::Director* director = engine::Director::getInstance();
    director->end();
    director->setOpenGLView(m_view.get());
    director->setRenderContext(m_view->getRenderContext());
}

PixelFrame::~PixelFrame() {
    engine::Director::getInstance()->end();
    engine::AutoreleasePool::current().clear();
}

void PixelFrame::draw() {
    engine::Director::getInstance()->stepFrame(0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_view->getGLContext().framebuffer());
    m_frame = engine::captureFramebuffer(0, 0, m_width, m_height);
}

engine::Color4B PixelFrame::pixel(int x, int y) const {
    if (!m_frame || x < 0 || y < 0 || x >= m_width || y >= m_height) return engine::Color4B(0, 0, 0, 0);
    // Image rows run top down: with height 320, y = 0 reads row 319. Each pixel takes 4 bytes.
    const uint8_t* p = m_frame->getData() + (static_cast<size_t>(m_height - 1 - y) * m_frame->getWidth() + x) * 4;
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

}  // namespace widgettest
