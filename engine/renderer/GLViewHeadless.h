#pragma once
// The GL view without a window: a Mesa surfaceless EGL context drawing
// into an offscreen frame of the frame size. Frames can be read back as
// PNG screenshots. Install with Director::setOpenGLView(view) and
// Director::setRenderContext(view->getRenderContext()).

#include "engine/director/GLView.h"
#include "engine/renderer/HeadlessGLContext.h"
#include "engine/renderer/RenderContext.h"

#include <memory>
#include <string>

namespace engine {

class GLViewHeadless : public GLView {
public:
    static GLViewHeadless* create(int width, int height, const std::string& name = "headless");
    ~GLViewHeadless() override;

    bool isOpenGLReady() override { return m_context.isValid(); }
    void swapBuffers() override;
    // Makes the context current, points the render context at the frame
    // through the design resolution, clears it and runs completed loads.
    void beginFrame() override;
    void endFrame() override;
    void end() override;
    void setIMEKeyboardState(bool open) override { m_keyboardShown = open; }
    bool isKeyboardShown() const { return m_keyboardShown; }

    void setScissorEnabled(bool enabled) override;
    void setClearColor(const Color4F& c) { m_clearColor = c; }

    RenderContext* getRenderContext() { return &m_renderContext; }
    HeadlessGLContext& getGLContext() { return m_context; }
    long getSwapCount() const { return m_swapCount; }

    // The last drawn frame.
    bool saveScreenshot(const std::string& path);
    // Drops the context and takes a new one, then rebuilds what lived in
    // the old one (the device's lost-context path, for tests and runners).
    bool simulateContextLoss();

protected:
    GLViewHeadless() = default;
    void applyScissorInPixels(int x, int y, int w, int h) override;
    void applyDefaultTarget();

    HeadlessGLContext m_context;
    RenderContext m_renderContext;
    Color4F m_clearColor = Color4F(0, 0, 0, 1);
    bool m_keyboardShown = false;
    long m_swapCount = 0;
};

}  // namespace engine
