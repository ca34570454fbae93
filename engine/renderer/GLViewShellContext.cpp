/*
 * Draws frames into a surface owned by the caller, so it creates no context and swaps nothing.
 * beginFrame() works out the target rectangle anew each time, clears the surface and then starts
 * the render context's frame; scissor changes are passed on to that same render context.
 */
#include "engine/renderer/GLViewShellContext.h"

#include "engine/renderer/GL.h"
#include "engine/renderer/GLStateCache.h"

#include <cmath>

namespace engine {

GLViewShellContext* GLViewShellContext::create(int width, int height) {
    auto* view = new GLViewShellContext();
    // This already issues GL calls, so the shell's context must be current. It also drops records
    // the process-wide cache may hold from an earlier context.
    GLStateCache::instance().resetGLDefaults();
    view->setViewName("shell");
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    view->autorelease();
    return view;
}

void GLViewShellContext::beginFrame() {
    const Rect& vp = getViewPortRect();
    Size frame = getFrameSize();
    Size design = getDesignResolutionSize();
    int vx = static_cast<int>(std::lround(vp.origin.x)), vy = static_cast<int>(std::lround(vp.origin.y));
    int vw = static_cast<int>(std::lround(vp.size.width)), vh = static_cast<int>(std::lround(vp.size.height));
    // With no usable viewport the whole frame is the target: 1080 x 1920 gives 0, 0, 1080, 1920.
    if (vw <= 0 || vh <= 0) {
        vx = vy = 0;
        vw = static_cast<int>(frame.width);
        vh = static_cast<int>(frame.height);
    }
    if (design.width <= 0 || design.height <= 0) design = Size(static_cast<float>(vw), static_cast<float>(vh));
    m_renderContext.setDefaultTarget(0, vx, vy, vw, vh, design.width, design.height);
    // The clear below must reach the full surface, not just a leftover clip.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
    GLView::setScissorEnabled(false);
    m_renderContext.beginFrame();
}

void GLViewShellContext::applyScissorInPixels(int x, int y, int w, int h) {
    m_renderContext.setViewScissorRect(x, y, w, h);
}

void GLViewShellContext::setScissorEnabled(bool enabled) {
    GLView::setScissorEnabled(enabled);
    m_renderContext.setViewScissorEnabled(enabled);
}

}  // namespace engine
