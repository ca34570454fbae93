#pragma once
// A GLES 2.0 context without a window: Mesa's surfaceless EGL platform
// (no X server, no GPU needed: llvmpipe renders). Draws go to a pbuffer
// of the frame size, or, when the driver offers no pbuffer config, to an
// offscreen framebuffer object.

#include "engine/renderer/GL.h"

#include <string>

namespace engine {

class HeadlessGLContext {
public:
    HeadlessGLContext() = default;
    ~HeadlessGLContext();
    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    bool create(int width, int height);
    void destroy();
    bool makeCurrent();
    bool isValid() const { return m_context != nullptr; }

    // Drops the context and makes a fresh one of the same size: every GL
    // name made before is gone, as on a device that lost its context.
    bool recreate();

    int width() const { return m_width; }
    int height() const { return m_height; }
    // The framebuffer the frame is drawn into (0 with a pbuffer).
    GLuint framebuffer() const { return m_fbo; }
    void swapBuffers();

    const std::string& lastError() const { return m_error; }

private:
    bool createOffscreenTarget();

    void* m_display = nullptr;
    void* m_config = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
    GLuint m_fbo = 0, m_color = 0;
    int m_width = 0, m_height = 0;
    std::string m_error;
};

}  // namespace engine
