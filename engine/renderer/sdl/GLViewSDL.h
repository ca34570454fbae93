#pragma once
// The GL view in a desktop window: SDL2 with an OpenGL ES 2.0 context
// (works under Xvfb too). pollEvents() feeds the mouse, Ctrl and keys to
// the engine (see DesktopInput.h); while the text-entry dialog is open the
// keys edit its text instead, shown in the window title (Return accepts,
// Escape keeps the original text).

#include "engine/director/GLView.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/SoftKeyboard.h"
#include "engine/renderer/sdl/DesktopInput.h"
#include "engine/text/TextEntryDialog.h"

#include <string>

struct SDL_Window;

namespace engine {

class GLViewSDL : public GLView {
public:
    static GLViewSDL* create(const std::string& title, int width, int height);
    ~GLViewSDL() override;

    bool isOpenGLReady() override { return m_context != nullptr; }
    void swapBuffers() override;
    void beginFrame() override;
    void endFrame() override;
    void end() override;
    void setIMEKeyboardState(bool open) override;
    void setScissorEnabled(bool enabled) override;

    // Handles the pending window events; false once the window was closed.
    bool pollEvents();
    bool isClosed() const { return m_closed; }

    RenderContext* getRenderContext() override { return &m_renderContext; }
    // Writes the last drawn frame (the back buffer before the swap) as PNG.
    bool saveScreenshot(const std::string& path);
    void setClearColor(const Color4F& c) { m_clearColor = c; }
    // Makes this window the text-entry dialog of the process.
    bool installTextEntryDialog() override;

protected:
    GLViewSDL() = default;
    void applyScissorInPixels(int x, int y, int w, int h) override;
    void updateTitle();
    void finishDialog(bool accept);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::string m_title;
    RenderContext m_renderContext;
    DesktopTouchMapper m_touches;
    Color4F m_clearColor = Color4F(0, 0, 0, 1);
    bool m_closed = false;
    bool m_textInput = false;
    std::string m_capturePath;
    bool m_captured = false;

    SoftKeyboard m_keyboard;
    bool m_dialogInstalled = false;
    bool m_dialogOpen = false;
    TextEntryRequest m_dialog;
    std::string m_dialogText;
    TextEntryCallback m_dialogDone;
};

}  // namespace engine
