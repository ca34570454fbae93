/*
 * Turns pixels from an Image, a raw buffer or nothing at all into one GL texture name, and
 * remembers enough to make that name again. The init methods check their input and settle the
 * pixel format, then go through upload, which replaces the old name and records size and format
 * once GL has accepted the pixels. Reloading prefers the file, then the kept bytes, then unfilled
 * storage of the last size. Constructor and destructor maintain a set of live objects, from which
 * textures are rebuilt after a lost context. Calls that touch GL need the context current on the
 * calling thread.
 */
#include "engine/textures/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/textures/Image.h"
#include "engine/textures/ResourceFile.h"

#include <set>

namespace engine {

namespace {
PixelFormat g_defaultAlphaFormat = PixelFormat::RGBA8888;
// Allocated on first use and never freed, so a texture destroyed during static teardown can still
// erase itself. The set has no lock, so textures must be created and destroyed on one thread.
std::set<Texture2D*>& liveTextures() {
    static auto* s = new std::set<Texture2D*>();
    return *s;
}

struct GLFormat {
    GLenum internal, format, type;
};
// ETC shares the RGB888 row because its two halves are uploaded as plain 8-bit RGB. Formats
// without a GL layout, such as Automatic, return false and leave `out` untouched.
bool glFormatOf(PixelFormat f, GLFormat& out) {
    switch (f) {
        case PixelFormat::RGBA8888: out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE}; return true;
        case PixelFormat::RGB888:
        case PixelFormat::ETC: out = {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE}; return true;
        case PixelFormat::RGB565: out = {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
        case PixelFormat::A8: out = {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE}; return true;
        case PixelFormat::I8: out = {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE}; return true;
        case PixelFormat::AI88: out = {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE}; return true;
        case PixelFormat::RGBA4444: out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}; return true;
        case PixelFormat::RGBA5551: out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}; return true;
        default: return false;
    }
}
}  // namespace

Texture2D::Texture2D() { liveTextures().insert(this); }

Texture2D::~Texture2D() {
    liveTextures().erase(this);
    releaseName(false);
}

// After a context loss the new context may have given the same number to another texture, so the
// old name is then forgotten without a delete. With the name already 0 a second call does nothing.
void Texture2D::releaseName(bool contextLost) {
    if (!m_name) return;
    if (!contextLost) {
        if (RenderContext* rc = RenderContext::current()) rc->onTextureDeleted(m_name);
        GLStateCache::instance().deleteTexture(m_name);
    }
    m_name = 0;
}

Texture2D* Texture2D::createWithImage(Image* image, PixelFormat format) {
    auto* t = new Texture2D();
    if (!t->initWithImage(image, format)) {
        // Drops the only reference and so destroys the object. On success that reference goes to
        // the autorelease pool instead, and a caller that keeps the texture must retain it.
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat f) {
    if (f != PixelFormat::Automatic) g_defaultAlphaFormat = f;
}
PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return g_defaultAlphaFormat; }
void Texture2D::setContentScaleFactor(float s) { Director::getInstance()->setContentScaleFactor(s); }
float Texture2D::getContentScaleFactor() {
    float s = Director::getInstance()->getContentScaleFactor();
    return s > 0 ? s : 1.0f;
}

// An explicit request wins, and an image with alpha takes the default. An opaque image is matched
// to the default's size: a default of RGBA4444 gives RGB565, also 16 bits per pixel, and RGBA8888
// gives RGB888.
PixelFormat Texture2D::resolveFormat(PixelFormat requested, bool imageHasAlpha) {
    if (requested != PixelFormat::Automatic) return requested;
    if (imageHasAlpha) return g_defaultAlphaFormat;
    switch (g_defaultAlphaFormat) {
        case PixelFormat::RGBA4444:
        case PixelFormat::RGBA5551:
        case PixelFormat::RGB565: return PixelFormat::RGB565;
        case PixelFormat::A8:
        case PixelFormat::I8:
        case PixelFormat::AI88: return g_defaultAlphaFormat;
        default: return PixelFormat::RGB888;
    }
}

bool Texture2D::initWithImage(Image* image, PixelFormat requested) {
    if (!image || !image->getDataLength()) return false;
    PixelFormat format = resolveFormat(requested, image->hasAlpha());
    if (!isUploadable(format)) {
        log("Texture2D: pixel format %s cannot be made from an image", pixelFormatName(format));
        return false;
    }
    // Both halves must have the same number of rows; a height of 65 would leave one row over.
    if (format == PixelFormat::ETC && image->getHeight() % 2 != 0) {
        log("Texture2D: a two-half texture needs an even height (%d)", image->getHeight());
        return false;
    }
    size_t n = (size_t)image->getWidth() * image->getHeight();
    std::vector<uint8_t> converted = convertFromRGBA8888(image->getData(), n, format);
    m_requested = requested;
    // These bytes belong to the previous picture, and a file-backed texture would not overwrite
    // them below.
    m_reloadData.clear();
    m_empty = false;
    if (!upload(converted.data(), format, image->getWidth(), image->getHeight())) return false;
    // The two-half layout premultiplies in its program.
    m_premultiplied = format == PixelFormat::ETC ? true : image->isPremultipliedAlpha();
    // File-backed textures reload from their file; others keep their pixels.
    if (m_filePath.empty()) m_reloadData = std::move(converted);
    return true;
}

bool Texture2D::initWithData(const void* data, size_t length, PixelFormat format, int w, int h, bool keep) {
    if (!data || w <= 0 || h <= 0 || w > Image::kMaxSide || h > Image::kMaxSide || !isUploadable(format)) return false;
    // Bits are rounded up to whole bytes, with no padding between rows. A 3x3 RGB565 picture needs
    // 3 * 3 * 16 = 144 bits, so 18 bytes; anything beyond that in the buffer is ignored.
    size_t need = ((size_t)w * h * bitsPerPixel(format) + 7) / 8;
    if (length < need) {
        log("Texture2D: %zu bytes given, %zu needed for %dx%d %s", length, need, w, h, pixelFormatName(format));
        return false;
    }
    m_requested = format;
    m_empty = false;
    if (!upload(data, format, w, h)) return false;
    if (keep) m_reloadData.assign((const uint8_t*)data, (const uint8_t*)data + need);
    else m_reloadData.clear();
    return true;
}

bool Texture2D::initEmpty(int w, int h, PixelFormat format) {
    if (w <= 0 || h <= 0 || w > Image::kMaxSide || h > Image::kMaxSide || !isUploadable(format)) return false;
    m_requested = format;
    m_empty = true;
    m_reloadData.clear();
    m_premultiplied = true;
    // Null data makes glTexImage2D reserve storage without filling it, so the contents are
    // undefined until something is drawn there.
    return upload(nullptr, format, w, h);
}

bool Texture2D::upload(const void* data, PixelFormat format, int w, int h) {
    GLFormat gf;
    if (!glFormatOf(format, gf)) return false;
    // The old name goes before the new one is made, so a later failure leaves nothing to draw
    // while the size and format fields keep their earlier values. After a context loss, reload has
    // already cleared the name and this does nothing.
    releaseName(false);
    glGenTextures(1, &m_name);
    if (!m_name) {
        // No current GL context: nothing was made, so nothing can be drawn.
        log("Texture2D: no GL context for a %dx%d %s texture", w, h, pixelFormatName(format));
        return false;
    }
    GLStateCache::instance().bindTexture2D(m_name);
    // GL's default alignment of 4 expects padded rows. A 5 pixel wide RGB888 row has 15 bytes but
    // would be read as 16, shifting each following row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, gf.internal, w, h, 0, gf.format, gf.type, data);
    applyTexParameters();
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        log("Texture2D: upload of %dx%d %s failed (GL error 0x%04x)", w, h, pixelFormatName(format), err);
        releaseName(false);
        return false;
    }
    m_pixelsWide = w;
    m_pixelsHigh = h;
    m_format = format;
    return true;
}

// Acts on whatever texture is bound, so callers bind theirs first. The minifying filter must be
// set because GL's default one expects mipmaps, and without them the texture would be incomplete.
void Texture2D::applyTexParameters() {
    GLint filter = m_antiAlias ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Non-power-of-two sizes in GLES 2.0 need clamping and no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Texture2D::setAntiAliasTexParameters() {
    m_antiAlias = true;
    // Without a GL name the choice is just stored; the next upload applies it.
    if (!m_name) return;
    GLStateCache::instance().bindTexture2D(m_name);
    applyTexParameters();
}

void Texture2D::setAliasTexParameters() {
    m_antiAlias = false;
    if (!m_name) return;
    GLStateCache::instance().bindTexture2D(m_name);
    applyTexParameters();
}

Size Texture2D::getContentSizeInPixels() const {
    // An ETC texture stored 128 rows high reports a height of 64.
    return Size((float)m_pixelsWide, (float)(isETC() ? m_pixelsHigh / 2 : m_pixelsHigh));
}

Size Texture2D::getContentSize() const { return getContentSizeInPixels() / getContentScaleFactor(); }

bool Texture2D::hasAlpha() const {
    switch (m_format) {
        case PixelFormat::RGB888:
        case PixelFormat::RGB565:
        case PixelFormat::I8: return false;
        default: return true;
    }
}

size_t Texture2D::getBytes() const { return (size_t)m_pixelsWide * m_pixelsHigh * bitsPerPixel(m_format) / 8; }

GLProgram* Texture2D::getDefaultProgram() const {
    switch (m_format) {
        case PixelFormat::A8: return ShaderCache::instance().getProgram(kShaderPositionTextureA8Color);
        case PixelFormat::ETC: return ShaderCache::instance().getProgram(kShaderPositionTextureColorETC);
        default: return ShaderCache::instance().getProgram(kShaderPositionTextureColor);
    }
}

// The size and format fields outlive the name, which lets the last two branches upload at the old
// size. A file is converted to the requested format again, so Automatic is resolved against the
// default in force now.
bool Texture2D::reload(bool contextLost) {
    releaseName(contextLost);
    if (!m_filePath.empty()) {
        auto image = RefPtr<Image>::adopt(new Image());
        if (!image->initWithFile(m_filePath)) return false;
        return initWithImage(image.get(), m_requested);
    }
    if (!m_reloadData.empty()) return upload(m_reloadData.data(), m_format, m_pixelsWide, m_pixelsHigh);
    if (m_pixelsWide > 0) return upload(nullptr, m_format, m_pixelsWide, m_pixelsHigh);
    return false;
}

bool Texture2D::reloadWithFormat(PixelFormat format) {
    if (m_filePath.empty()) return false;
    auto image = RefPtr<Image>::adopt(new Image());
    // Decoding comes before the old texture is touched, so an unreadable file leaves the current
    // one drawable.
    if (!image->initWithFile(m_filePath)) return false;
    return initWithImage(image.get(), format);
}

void Texture2D::reloadAllLiveTextures() {
    // Reloading makes Image objects but no Texture2D, so the set does not change while it is
    // walked. One failure is logged and the rest still get their turn.
    for (Texture2D* t : liveTextures())
        if (!t->reload(true)) log("Texture2D: could not rebuild texture %s", t->m_filePath.c_str());
}

size_t Texture2D::liveTextureCount() { return liveTextures().size(); }

}  // namespace engine
