/*
 * Opens an EGL display, makes a GLES 2.0 context on it and gives that context something to draw
 * into. create() prefers a pbuffer; when no config matches or the surface can't be made, it makes
 * the context current without a surface and renders into a texture through a framebuffer object.
 * Once the display is stored, each failure goes through destroy(), which tests the handles and so
 * can clean up a half-built context.
 */
#include "engine/renderer/HeadlessGLContext.h"

#include "engine/base/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace engine {

namespace {

EGLDisplay surfacelessDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // The function belongs to an EGL extension, so it is looked up at run time; without it, or
    // without a display from it, the default display is used.
    if (getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// Has to follow the failed call directly, since eglGetError() reports on the latest EGL call of
// the thread and then resets.
std::string eglErrorText(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, eglGetError());
    return buf;
}

}  // namespace

HeadlessGLContext::~HeadlessGLContext() { destroy(); }

bool HeadlessGLContext::create(int width, int height) {
    // Calling create() again releases the earlier context first, so its handles aren't overwritten
    // and leaked.
    destroy();
    // Sizes below 1 become 1, so the pbuffer or texture has at least one pixel.
    m_width = width > 0 ? width : 1;
    m_height = height > 0 ? height : 1;
    EGLDisplay display = surfacelessDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        m_error = eglErrorText("eglInitialize");
        log("HeadlessGLContext: %s", m_error.c_str());
        return false;
    }
    // Stored only after it is initialised, because destroy() takes a non-null display as a sign
    // that there is something to release.
    m_display = display;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A failed query is treated like one without a match, and the context is then created without
    // a config.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count)) count = 0;
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, count ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        m_error = eglErrorText("eglCreateContext");
        log("HeadlessGLContext: %s", m_error.c_str());
        destroy();
        return false;
    }
    m_context = context;
    m_config = count ? config : nullptr;
    if (count) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, m_width, EGL_HEIGHT, m_height, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttribs);
        // On failure m_surface stays null, which selects the framebuffer object below.
        if (surface != EGL_NO_SURFACE) m_surface = surface;
    }
    // The GL calls that follow need a current context, so this comes before the offscreen target
    // and the viewport.
    if (!makeCurrent()) {
        destroy();
        return false;
    }
    if (!m_surface && !createOffscreenTarget()) {
        destroy();
        return false;
    }
    glViewport(0, 0, m_width, m_height);
    return true;
}

bool HeadlessGLContext::createOffscreenTarget() {
    glGenTextures(1, &m_color);
    glBindTexture(GL_TEXTURE_2D, m_color);
    // The null pointer allocates storage without filling it; the contents are undefined until the
    // first clear.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    // Unbinding the texture doesn't detach it from the framebuffer, which stays bound on return.
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        m_error = "offscreen framebuffer incomplete";
        log("HeadlessGLContext: %s", m_error.c_str());
        return false;
    }
    return true;
}

bool HeadlessGLContext::makeCurrent() {
    if (!m_context) return false;
    EGLSurface s = m_surface ? static_cast<EGLSurface>(m_surface) : EGL_NO_SURFACE;
    if (!eglMakeCurrent(m_display, s, s, m_context)) {
        m_error = eglErrorText("eglMakeCurrent");
        log("HeadlessGLContext: %s", m_error.c_str());
        return false;
    }
    return true;
}

void HeadlessGLContext::destroy() {
    if (!m_display) return;
    // The offscreen target's names die with the context.
    m_fbo = m_color = 0;
    // EGL defers destroying a context or surface that is current, so both are released from the
    // thread first.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_surface) eglDestroySurface(m_display, m_surface);
    if (m_context) eglDestroyContext(m_display, m_context);
    m_surface = nullptr;
    m_context = nullptr;
    m_config = nullptr;
    // The display stays initialised: terminating it would invalidate
    // other contexts made on the same display by this process.
    m_display = nullptr;
}

bool HeadlessGLContext::recreate() {
    int w = m_width, h = m_height;
    destroy();
    return create(w, h);
}

void HeadlessGLContext::swapBuffers() {
    if (!m_context) return;
    // Without a surface there is nothing to swap, and glFlush() just sends the pending commands on
    // their way.
    if (m_surface) eglSwapBuffers(m_display, m_surface);
    else glFlush();
}

}  // namespace engine
