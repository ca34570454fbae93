#pragma once
// The GL view of a phone: the shell owns the surface and its context (made
// current on the rendering thread before it calls in) and swaps after each
// frame. The engine draws into the window's framebuffer (name 0).

#include "engine/director/GLView.h"
#include "engine/renderer/RenderContext.h"

namespace engine {

class GLViewShellContext : public GLView {
public:
    static GLViewShellContext* create(int width, int height);

    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}  // the shell swaps
    void beginFrame() override;
    void endFrame() override { m_renderContext.endFrame(); }
    void setScissorEnabled(bool enabled) override;

    RenderContext* getRenderContext() override { return &m_renderContext; }
    void setClearColor(const Color4F& c) { m_clearColor = c; }

protected:
    GLViewShellContext() = default;
    void applyScissorInPixels(int x, int y, int w, int h) override;

    RenderContext m_renderContext;
    Color4F m_clearColor = Color4F(0, 0, 0, 1);
};

}  // namespace engine
