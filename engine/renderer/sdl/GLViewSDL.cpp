/*
 * Runs the engine's view in an SDL window with a GLES 2.0 context. Drawing goes from beginFrame
 * through the render context to endFrame and swapBuffers, where a requested screenshot is taken.
 * pollEvents feeds the mouse to the touch mapper and the keys either to the open text dialog or to
 * the IME receiver. The dialog has no window of its own: its prompt and text appear in the title
 * bar.
 */
#include "engine/renderer/sdl/GLViewSDL.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Screenshot.h"
#include "engine/text/TextAlignment.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace engine {

GLViewSDL* GLViewSDL::create(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("GLViewSDL: SDL video: %s", SDL_GetError());
        return nullptr;
    }
    // SDL requires these attributes to be set before the window is created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    auto* v = new GLViewSDL();
    v->m_title = title;
    v->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!v->m_window) {
        log("GLViewSDL: window: %s", SDL_GetError());
        // The destructor calls end, which copes with a window or context that is still null.
        v->release();
        return nullptr;
    }
    v->m_context = SDL_GL_CreateContext(v->m_window);
    if (!v->m_context) {
        log("GLViewSDL: GLES 2.0 context: %s", SDL_GetError());
        v->release();
        return nullptr;
    }
    SDL_GL_MakeCurrent(v->m_window, v->m_context);
    SDL_GL_SetSwapInterval(1);
    // SDL starts with text input on when there is no screen keyboard; here it waits for a text
    // field or the dialog.
    SDL_StopTextInput();
    // A new context has GL's default state, so the state cache has to start from there as well.
    GLStateCache::instance().resetGLDefaults();
    int dw = width, dh = height;
    SDL_GL_GetDrawableSize(v->m_window, &dw, &dh);
    v->setFrameSize((float)dw, (float)dh);
    v->m_touches.setFrameSize((float)dw, (float)dh);
    v->setViewName(title);
    v->autorelease();
    return v;
}

GLViewSDL::~GLViewSDL() {
    // The handler captures this, so it must not outlive the view.
    if (m_dialogInstalled) setTextEntryDialogHandler(nullptr);  // it points at this window
    end();
}

// The context goes before its window. Clearing both pointers lets the destructor call this again
// after an explicit end.
void GLViewSDL::end() {
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(m_window);
    m_context = nullptr;
    m_window = nullptr;
    m_closed = true;
}

// Sets up the default target, clears the window, then starts the context's frame. Does nothing
// after end.
void GLViewSDL::beginFrame() {
    if (!m_window || !m_context) return;
    SDL_GL_MakeCurrent(m_window, m_context);
    const Rect& vp = getViewPortRect();
    Size design = getDesignResolutionSize();
    m_renderContext.setDefaultTarget(0, (int)std::lround(vp.origin.x), (int)std::lround(vp.origin.y),
                                     (int)std::lround(vp.size.width), (int)std::lround(vp.size.height), design.width,
                                     design.height);
    // glClear respects the scissor, so an old clip would leave part of the window uncleared. The
    // viewport doesn't limit the clear, so borders around it are cleared too.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
    // Calls the base class directly to reset its flag; the context resets its own in beginFrame.
    GLView::setScissorEnabled(false);  // a clip left on by the last frame ends with it
    m_renderContext.beginFrame();
}

void GLViewSDL::endFrame() { m_renderContext.endFrame(); }

void GLViewSDL::swapBuffers() {
    if (!m_capturePath.empty()) {
        // The back buffer holds the finished frame only until the swap.
        int w = 0, h = 0;
        if (m_window) SDL_GL_GetDrawableSize(m_window, &w, &h);
        // Runs once per request: the path is cleared right after, whether or not the file was
        // written.
        m_captured = w > 0 && h > 0 && saveFramebufferToPNG(m_capturePath, 0, 0, w, h);
        m_capturePath.clear();
    }
    if (m_window) SDL_GL_SwapWindow(m_window);
}

bool GLViewSDL::saveScreenshot(const std::string& path) {
    if (!m_window) return false;
    // Draw the current scene once more and read it back before the swap.
    m_capturePath = path;
    // Stays false unless swapBuffers runs during drawScene and writes the file, so it serves as
    // the result.
    m_captured = false;
    Director::getInstance()->drawScene();
    // Drops the request if no swap took it, so a later frame doesn't write the file unexpectedly.
    m_capturePath.clear();
    return m_captured;
}

void GLViewSDL::applyScissorInPixels(int x, int y, int w, int h) { m_renderContext.setViewScissorRect(x, y, w, h); }

// The base class and the render context each keep a flag, and both must agree.
void GLViewSDL::setScissorEnabled(bool enabled) {
    GLView::setScissorEnabled(enabled);
    m_renderContext.setViewScissorEnabled(enabled);
}

void GLViewSDL::setIMEKeyboardState(bool open) {
    m_textInput = open;
    // SDL has one text input switch for the text field and the dialog, so it goes off when neither
    // needs it.
    if (open || m_dialogOpen) SDL_StartTextInput();
    else SDL_StopTextInput();
    // The desktop keyboard covers nothing: listeners hear a zero-height frame.
    m_keyboard.setShown(open, getVisibleOrigin(), getVisibleSize());
}

bool GLViewSDL::installTextEntryDialog() {
    m_dialogInstalled = true;
    setTextEntryDialogHandler([this](const TextEntryRequest& request, TextEntryCallback done) {
        // The earlier dialog's callback gets its original text before the new request overwrites
        // the fields.
        if (m_dialogOpen) finishDialog(false);  // one dialog at a time
        m_dialogOpen = true;
        m_dialog = request;
        m_dialogText = request.text;
        m_dialogDone = std::move(done);
        SDL_StartTextInput();
        updateTitle();
    });
    return true;
}

// With title Game, prompt Name and text abc the window shows "Game | Name: abc_".
void GLViewSDL::updateTitle() {
    if (!m_window) return;
    std::string title = m_title;
    if (m_dialogOpen) {
        std::string shown = m_dialogText;
        if (m_dialog.inputFlag == 0) {  // password
            shown.clear();
            // One star per character, not per byte, so a two-byte letter shows as one star.
            for (size_t i = 0, n = utf8Length(m_dialogText); i < n; ++i) shown += "*";
        }
        title += " | " + m_dialog.prompt + ": " + shown + "_";
    }
    SDL_SetWindowTitle(m_window, title.c_str());
}

void GLViewSDL::finishDialog(bool accept) {
    if (!m_dialogOpen) return;
    m_dialogOpen = false;
    // Cancelling hands back the text the request came with, not what was typed since.
    std::string text = accept ? m_dialogText : m_dialog.text;
    // The callback is taken out and the state cleared before it is called, so it can open another
    // dialog without this one being finished twice.
    TextEntryCallback done = std::move(m_dialogDone);
    m_dialogDone = nullptr;
    if (!m_textInput) SDL_StopTextInput();
    updateTitle();
    if (done) done(text);
}

// Empties SDL's queue and returns false once the window is closed. Events queued behind SDL_QUIT
// are still handled, because the break leaves just the switch.
bool GLViewSDL::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                m_closed = true;
                break;
            case SDL_WINDOWEVENT:
                // The button may be released outside the window's focus, so the touch is cancelled
                // now and can't get stuck.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) m_touches.cancel();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    m_touches.mouseDown((float)e.button.x, (float)e.button.y, (SDL_GetModState() & KMOD_CTRL) != 0);
                break;
            case SDL_MOUSEMOTION:
                // Sent for every motion; the mapper ignores it while the button is up.
                m_touches.mouseMove((float)e.motion.x, (float)e.motion.y, (SDL_GetModState() & KMOD_CTRL) != 0);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) m_touches.mouseUp((float)e.button.x, (float)e.button.y);
                break;
            case SDL_TEXTINPUT:
                if (m_dialogOpen) {
                    std::string next = m_dialogText + e.text.text;
                    // Input that would pass the limit is refused whole, not cut: with maxLength 5,
                    // "abcd" plus "ef" stays "abcd". Zero or less means no limit.
                    if (m_dialog.maxLength <= 0 || utf8Length(next) <= (size_t)m_dialog.maxLength) m_dialogText = next;
                    updateTitle();
                } else {
                    deliverTypedText(e.text.text);
                }
                break;
            case SDL_KEYDOWN:
                // Checked before the dialog, so a drag keeps its second touch in step while text
                // is entered. Key repeats do no harm, as mirrorKey ignores an unchanged state.
                if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL) {
                    m_touches.mirrorKey(true);
                } else if (m_dialogOpen) {
                    // While the dialog is open, Return, Escape and Backspace act on it and don't
                    // reach the IME receiver.
                    if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) finishDialog(true);
                    else if (e.key.keysym.sym == SDLK_ESCAPE) finishDialog(false);
                    else if (e.key.keysym.sym == SDLK_BACKSPACE) {
                        m_dialogText = utf8DropLast(m_dialogText);
                        updateTitle();
                    }
                } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
                    // SDL sends Backspace and Return as key events, not as text input, so they are
                    // passed on from here.
                    deliverBackspace();
                } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                    deliverReturn();
                }
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL) m_touches.mirrorKey(false);
                break;
            default:
                break;
        }
    }
    return !m_closed;
}

}  // namespace engine
