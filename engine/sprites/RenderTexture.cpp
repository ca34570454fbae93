/*
 * Draws nodes into a texture through a framebuffer that has the texture as its colour attachment.
 * begin pushes that framebuffer onto a render context, the caller visits nodes with context(), and
 * end pops it; m_active is set just between the two and marks the pass as open. begin and newImage
 * first go through ensureFramebuffer, which remakes the framebuffer when the texture's name has
 * changed. A child sprite shows the result in the scene.
 */
#include "engine/sprites/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Screenshot.h"

namespace engine {

RenderTexture* RenderTexture::create(int w, int h, PixelFormat format) {
    auto* rt = new RenderTexture();
    if (!rt->initWithWidthAndHeight(w, h, format)) {
        rt->release();
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    if (m_fbo) {
        // Draws still queued in the context may be meant for this framebuffer, so they go out
        // before it is deleted.
        if (RenderContext* rc = RenderContext::current()) rc->flush();
        glDeleteFramebuffers(1, &m_fbo);
    }
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, PixelFormat format) {
    if (!Node::init() || w <= 0 || h <= 0) return false;
    if (format != PixelFormat::RGBA8888 && format != PixelFormat::RGBA4444 && format != PixelFormat::RGB565 &&
        format != PixelFormat::RGB888) {
        log("RenderTexture: %s cannot be drawn into", pixelFormatName(format));
        return false;
    }
    float scale = Texture2D::getContentScaleFactor();
    // The cast drops fractions: 33 points at a scale of 1.5 are 49.5, so 49 pixels.
    m_pixelsW = (int)(w * scale);
    m_pixelsH = (int)(h * scale);
    m_texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!m_texture->initEmpty(m_pixelsW, m_pixelsH, format)) return false;
    if (!ensureFramebuffer()) return false;
    clear(0, 0, 0, 0);
    m_sprite = Sprite::createWithTexture(m_texture.get());
    if (!m_sprite) return false;
    m_sprite->setFlipY(true);
    // Colours blended onto a transparent target end up already scaled by their alpha, so the
    // sprite must not multiply by it again.
    m_sprite->setBlendFunc(BlendFunc::alphaPremultiplied());
    setContentSize(Size((float)w, (float)h));
    addChild(m_sprite.get());
    m_sprite->setPosition(Point(w / 2.0f, h / 2.0f));
    return true;
}

bool RenderTexture::ensureFramebuffer() {
    // After a lost context the texture is rebuilt under a new name and the
    // old framebuffer is gone with the context.
    if (m_fbo && m_fboTexture == m_texture->getName() && glIsFramebuffer(m_fbo)) return true;
    if (m_fbo && glIsFramebuffer(m_fbo)) glDeleteFramebuffers(1, &m_fbo);
    m_fbo = 0;
    GLint previous = 0;
    // The caller may be in the middle of drawing elsewhere, so the current binding is saved here
    // and put back below.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getName(), 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)previous);
    if (!ok) {
        log("RenderTexture: framebuffer of %dx%d is incomplete", m_pixelsW, m_pixelsH);
        glDeleteFramebuffers(1, &m_fbo);
        m_fbo = 0;
        return false;
    }
    m_fboTexture = m_texture->getName();
    return true;
}

RenderContext* RenderTexture::context() { return m_active; }

void RenderTexture::begin() {
    // A second begin inside an open pass does nothing, so passes on one texture don't nest and the
    // first end closes it.
    if (m_active || !ensureFramebuffer()) return;
    RenderContext* rc = RenderContext::current();
    if (!rc) {
        if (!m_ownContext) m_ownContext.reset(new RenderContext());
        rc = m_ownContext.get();
    }
    m_active = rc;
    rc->pushTarget(m_fbo, m_pixelsW, m_pixelsH, m_contentSize.width, m_contentSize.height);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // begin reports failure just by leaving m_active null; clearing then would wipe whatever
    // framebuffer is bound.
    if (!m_active) return;
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void RenderTexture::end() {
    if (!m_active) return;
    m_active->popTarget();
    m_active = nullptr;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (m_active) {
        // Queued draws must land before the clear, or they would show up on top of it.
        m_active->flush();
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    beginWithClear(r, g, b, a);
    end();
}

RefPtr<Image> RenderTexture::newImage() {
    if (!ensureFramebuffer()) return nullptr;
    // Pending draws have to reach the texture before its pixels are read.
    if (RenderContext* rc = RenderContext::current()) rc->flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    RefPtr<Image> image = captureFramebuffer(0, 0, m_pixelsW, m_pixelsH);
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)previous);
    return image;
}

// Returns false without writing when the capture yields no image.
bool RenderTexture::saveToFile(const std::string& path) {
    RefPtr<Image> image = newImage();
    return image && image->saveToPNG(path, true);
}

void RenderTexture::visit(RenderContext* context, const AffineTransform& parentToWorld) {
    // Drawing the texture into itself would read what is being written.
    if (context && context == m_active && context->currentFramebuffer() == m_fbo) return;
    Node::visit(context, parentToWorld);
}

}  // namespace engine
