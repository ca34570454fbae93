#include "engine/renderer/GLViewHeadless.h"

#include "engine/renderer/GLContextRecovery.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Screenshot.h"

#include <cmath>

namespace engine {

GLViewHeadless* GLViewHeadless::create(int width, int height, const std::string& name) {
    auto* v = new GLViewHeadless();
    if (!v->m_context.create(width, height)) {
        v->release();
        return nullptr;
    }
    // GL names made in an earlier view's context are gone with it.
    static int s_contexts = 0;
    if (s_contexts++ > 0) recoverLostGLContext();
    else GLStateCache::instance().resetGLDefaults();
    v->setViewName(name);
    v->setFrameSize((float)width, (float)height);
    v->autorelease();
    return v;
}

GLViewHeadless::~GLViewHeadless() { m_context.destroy(); }

void GLViewHeadless::applyDefaultTarget() {
    const Rect& vp = getViewPortRect();
    Size design = getDesignResolutionSize();
    int vx = (int)std::lround(vp.origin.x), vy = (int)std::lround(vp.origin.y);
    int vw = (int)std::lround(vp.size.width), vh = (int)std::lround(vp.size.height);
    if (vw <= 0 || vh <= 0) {
        vx = vy = 0;
        vw = m_context.width();
        vh = m_context.height();
    }
    if (design.width <= 0 || design.height <= 0) design = Size((float)vw, (float)vh);
    m_renderContext.setDefaultTarget(m_context.framebuffer(), vx, vy, vw, vh, design.width, design.height);
}

void GLViewHeadless::beginFrame() {
    if (!m_context.makeCurrent()) return;
    applyDefaultTarget();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
    m_renderContext.beginFrame();
}

void GLViewHeadless::endFrame() { m_renderContext.endFrame(); }

void GLViewHeadless::swapBuffers() {
    m_context.swapBuffers();
    ++m_swapCount;
}

void GLViewHeadless::end() { m_context.destroy(); }

void GLViewHeadless::applyScissorInPixels(int x, int y, int w, int h) {
    m_renderContext.flush();
    glScissor(x, y, w > 0 ? w : 0, h > 0 ? h : 0);
}

void GLViewHeadless::setScissorEnabled(bool enabled) {
    m_renderContext.flush();
    GLView::setScissorEnabled(enabled);
    if (enabled) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
}

bool GLViewHeadless::saveScreenshot(const std::string& path) {
    m_renderContext.flush();
    glBindFramebuffer(GL_FRAMEBUFFER, m_context.framebuffer());
    return saveFramebufferToPNG(path, 0, 0, m_context.width(), m_context.height());
}

bool GLViewHeadless::simulateContextLoss() {
    if (!m_context.recreate()) return false;
    recoverLostGLContext();
    applyDefaultTarget();
    return true;
}

}  // namespace engine
