/*
 * Runs the frame cycle of a view on an offscreen context. beginFrame() makes the context current,
 * sets the target, clears it and delivers a scripted dialog answer; endFrame() closes the render
 * context's frame, and swapBuffers() presents and counts it. Dialog requests arrive through the
 * installed handler and wait for queued answers, at most one being answered per frame.
 */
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
    // A failed context returned above without being counted, so the first view that gets one takes
    // the defaults path.
    if (s_contexts++ > 0) recoverLostGLContext();
    else GLStateCache::instance().resetGLDefaults();
    v->setViewName(name);
    v->setFrameSize((float)width, (float)height);
    v->autorelease();
    return v;
}

GLViewHeadless::~GLViewHeadless() {
    if (m_dialogInstalled) setTextEntryDialogHandler(nullptr);  // it points at this view
    m_context.destroy();
}

void GLViewHeadless::setIMEKeyboardState(bool open) { m_keyboard.setShown(open, getVisibleOrigin(), getVisibleSize()); }

bool GLViewHeadless::installTextEntryDialog() {
    m_dialogInstalled = true;
    setTextEntryDialogHandler([this](const TextEntryRequest& request, TextEntryCallback done) {
        if (m_dialogOpen && m_dialogDone) {
            // One dialog at a time: the one replaced keeps its text.
            TextEntryCallback previous = std::move(m_dialogDone);
            previous(m_dialog.text);
        }
        m_dialogOpen = true;
        m_dialog = request;
        m_dialogDone = std::move(done);
    });
    return true;
}

void GLViewHeadless::queueTextEntryAnswer(const std::string& text) { m_answers.push_back(text); }

void GLViewHeadless::answerTextEntry() {
    if (!m_dialogOpen || m_answers.empty()) return;
    std::string text = std::move(m_answers.front());
    m_answers.pop_front();
    // The dialog is marked closed and its callback moved out before the call, so done() can open
    // another dialog without that one's state being wiped afterwards.
    m_dialogOpen = false;
    TextEntryCallback done = std::move(m_dialogDone);
    m_dialogDone = nullptr;
    if (done) done(text);
}

void GLViewHeadless::applyDefaultTarget() {
    const Rect& vp = getViewPortRect();
    Size design = getDesignResolutionSize();
    int vx = (int)std::lround(vp.origin.x), vy = (int)std::lround(vp.origin.y);
    int vw = (int)std::lround(vp.size.width), vh = (int)std::lround(vp.size.height);
    // An empty viewport falls back to the whole context, and an empty design size to the
    // viewport's pixels. With both unset, a 640 x 480 context gets a 640 x 480 target at 0, 0 with
    // one design unit per pixel.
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
    // glClear() obeys the scissor test; left on, it would clear only the clipped part of the
    // frame.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
    GLView::setScissorEnabled(false);  // a clip left on by the last frame ends with it
    m_renderContext.beginFrame();
    // Runs last, so a callback finds the context current and the frame already begun.
    answerTextEntry();
}

void GLViewHeadless::endFrame() { m_renderContext.endFrame(); }

void GLViewHeadless::swapBuffers() {
    m_context.swapBuffers();
    ++m_swapCount;
}

void GLViewHeadless::end() { m_context.destroy(); }

void GLViewHeadless::applyScissorInPixels(int x, int y, int w, int h) { m_renderContext.setViewScissorRect(x, y, w, h); }

void GLViewHeadless::setScissorEnabled(bool enabled) {
    GLView::setScissorEnabled(enabled);
    m_renderContext.setViewScissorEnabled(enabled);
}

bool GLViewHeadless::saveScreenshot(const std::string& path) {
    m_renderContext.flush();
    // The pixels are to come from the context's own frame, and an earlier pass may have left
    // another framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, m_context.framebuffer());
    return saveFramebufferToPNG(path, 0, 0, m_context.width(), m_context.height());
}

bool GLViewHeadless::simulateContextLoss() {
    if (!m_context.recreate()) return false;
    // recreate() has left the new context current, which rebuilding GL objects requires.
    recoverLostGLContext();
    // The new context can have another framebuffer name, so the render context is pointed at it
    // again.
    applyDefaultTarget();
    return true;
}

}  // namespace engine
