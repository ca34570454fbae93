#pragma once
// The GL view without a window: a Mesa surfaceless EGL context drawing
// into an offscreen frame of the frame size. Frames can be read back as
// PNG screenshots. Install with Director::setOpenGLView(view) and
// Director::setRenderContext(view->getRenderContext()).

#include "engine/director/GLView.h"
#include "engine/renderer/HeadlessGLContext.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/SoftKeyboard.h"
#include "engine/text/TextEntryDialog.h"

#include <deque>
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
    // Tells the keyboard listeners (see SoftKeyboard.h); the keyboard's
    // height is 0 unless set.
    void setIMEKeyboardState(bool open) override;
    bool isKeyboardShown() const { return m_keyboard.isShown(); }
    void setSoftKeyboardHeight(float points) { m_keyboard.setHeight(points); }

    // Makes this view the text-entry dialog of the process. With no one to
    // type, the answers are scripted: each open dialog takes the next
    // queued answer at the start of a frame (as a real dialog answers in a
    // later frame); with none queued it stays open until one is.
    bool installTextEntryDialog() override;
    void queueTextEntryAnswer(const std::string& text);
    bool isTextEntryDialogOpen() const { return m_dialogOpen; }
    const TextEntryRequest& getTextEntryRequest() const { return m_dialog; }

    void setScissorEnabled(bool enabled) override;
    void setClearColor(const Color4F& c) { m_clearColor = c; }

    RenderContext* getRenderContext() override { return &m_renderContext; }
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

    void answerTextEntry();

    HeadlessGLContext m_context;
    RenderContext m_renderContext;
    Color4F m_clearColor = Color4F(0, 0, 0, 1);
    SoftKeyboard m_keyboard;
    long m_swapCount = 0;

    bool m_dialogInstalled = false;
    bool m_dialogOpen = false;
    TextEntryRequest m_dialog;
    TextEntryCallback m_dialogDone;
    std::deque<std::string> m_answers;
};

}  // namespace engine
