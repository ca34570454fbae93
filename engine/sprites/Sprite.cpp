/*
 * Turns a texture rectangle into one coloured quad and hands it to the render context. The
 * factories build a sprite through make() and an init overload; these end in
 * initWithTexture(texture, rect, rotated), which sets the texture and then the rectangle.
 * Rectangle, rotation, flips, trim offset and content size are the shared state from which m_quad
 * is computed in local space, so a change to them must be followed by the matching updateQuad
 * call. draw() leaves m_quad alone and adds transform, colours and uniforms to a copy.
 */
#include "engine/sprites/Sprite.h"

#include "engine/base/Log.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {
// The new sprite starts with one reference. A failed init gives it up at once and yields null;
// otherwise the autorelease pool takes it over, so a caller that wants to keep the sprite must
// retain it.
template <class F>
Sprite* make(Sprite* s, F init) {
    if (!init(s)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}
// Rounds to nearest and keeps 255 neutral: mul(200, 255) is 51127 / 255 = 200, while mul(128, 128)
// is 16511 / 255 = 64.
inline uint8_t mul(uint8_t a, uint8_t b) { return (uint8_t)((a * b + 127) / 255); }
}  // namespace

Sprite* Sprite::create() { return make(new Sprite(), [](Sprite* s) { return s->init(); }); }
Sprite* Sprite::create(const std::string& file) { return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); }); }
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return make(new Sprite(), [&](Sprite* s) {
        Texture2D* t = TextureCache::getInstance()->addImage(file);
        return t && s->initWithTexture(t, rect, false);
    });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // Null has to be refused here, because the three-argument initWithTexture accepts it for the
    // sake of init().
    return make(new Sprite(), [&](Sprite* s) { return texture && s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::~Sprite() {
    if (m_destroyCallback) {
        // Moved to a local so that the callable stays alive while it runs, even if it replaces the
        // member. Parts belonging to a subclass are already destroyed by now.
        auto cb = std::move(m_destroyCallback);
        cb(this);
    }
}

bool Sprite::init() { return initWithTexture(nullptr, Rect(), false); }

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Point(), texture->getContentSize()), false);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        log("Sprite: cannot load %s", file.c_str());
        return false;
    }
    return initWithTexture(t);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // Must follow initWithTexture, which zeroes the trim offset and uses the trimmed size as
    // content size; this call puts in the frame's own offset and original size.
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    // Flips and offset are reset before the rectangle is set, since the quad is computed from
    // them.
    m_flipX = m_flipY = false;
    m_unflippedOffsetFromCenter = Point();
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    // The program check lets a sprite without one go on, so the first call with null still sets up
    // the blend state.
    if (texture == m_texture.get() && m_program) return;
    m_texture = texture;
    // A null texture keeps the old program; a different texture replaces whatever program was set
    // before.
    if (texture) m_program = texture->getDefaultProgram();
    updateBlendFuncFromTexture();
    // A blend mode other than normal overrides the function just derived from the texture, so this
    // has to come second.
    if (m_blendMode != kBlendModeNormal) updateBlendFunc();
    // Coordinates are fractions of the texture's size, so the same rectangle needs new ones in
    // another texture.
    updateQuadTexCoords();
}

void Sprite::updateBlendFuncFromTexture() {
    // Having no texture counts as premultiplied, which matches the members' initial values.
    bool pre = !m_texture || m_texture->hasPremultipliedAlpha();
    m_blendFunc = pre ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
    m_opacityModifyRGB = pre;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    // Comes before updateQuadPositions, which centres the rectangle within the content size.
    setContentSize(untrimmedSize);
    updateQuadTexCoords();
    updateQuadPositions();
}

// Places the trimmed picture inside the untrimmed area. With content 100×80, rectangle 40×20 and
// offset (5, -3), x runs from 5 + 30 = 35 to 75 and y from -3 + 30 = 27 to 47. Flipping x negates
// the offset, giving 25 to 65, the mirror image about the middle.
void Sprite::updateQuadPositions() {
    Point relative = m_unflippedOffsetFromCenter;
    if (m_flipX) relative.x = -relative.x;
    if (m_flipY) relative.y = -relative.y;
    m_offsetPosition = Point(relative.x + (m_contentSize.width - m_rect.size.width) / 2,
                             relative.y + (m_contentSize.height - m_rect.size.height) / 2);
    float x1 = m_offsetPosition.x, y1 = m_offsetPosition.y;
    float x2 = x1 + m_rect.size.width, y2 = y1 + m_rect.size.height;
    m_quad.bl.x = x1; m_quad.bl.y = y1;
    m_quad.br.x = x2; m_quad.br.y = y1;
    m_quad.tl.x = x1; m_quad.tl.y = y2;
    m_quad.tr.x = x2; m_quad.tr.y = y2;
}

void Sprite::setQuadTexCoords(QuadVertices& q, const Texture2D* texture, const Rect& r, bool rotated, bool flipX,
                              bool flipY) {
    // Leaves the coordinates as they were and avoids a division by zero.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
    const float W = (float)texture->getPixelsWide(), H = (float)texture->getPixelsHigh();
    if (rotated) {
        // The sheet holds the picture turned 90° clockwise: its width runs
        // down the sheet.
        float left = r.origin.x / W, right = (r.origin.x + r.size.height) / W;
        // The rectangle's size is that of the upright picture, so width and height trade places
        // here. In a 256×128 texture, origin (64, 32) and size 32×16 give u 0.25 to 0.3125 and v
        // 0.25 to 0.5.
        float top = r.origin.y / H, bottom = (r.origin.y + r.size.width) / H;
        // The picture's horizontal axis lies along v in the sheet, so a horizontal flip swaps v
        // and a vertical one swaps u.
        if (flipX) std::swap(top, bottom);
        if (flipY) std::swap(left, right);
        q.bl.u = left;  q.bl.v = top;
        q.br.u = left;  q.br.v = bottom;
        q.tl.u = right; q.tl.v = top;
        q.tr.u = right; q.tr.v = bottom;
    } else {
        float left = r.origin.x / W, right = (r.origin.x + r.size.width) / W;
        float top = r.origin.y / H, bottom = (r.origin.y + r.size.height) / H;
        if (flipX) std::swap(left, right);
        if (flipY) std::swap(top, bottom);
        q.bl.u = left;  q.bl.v = bottom;
        q.br.u = right; q.br.v = bottom;
        q.tl.u = left;  q.tl.v = top;
        q.tr.u = right; q.tr.v = top;
    }
}

void Sprite::updateQuadTexCoords() {
    float s = Texture2D::getContentScaleFactor();
    // Points to pixels: at a scale factor of 2, origin (10, 10) and size 20×20 become (20, 20) and
    // 40×40.
    Rect px(m_rect.origin * s, m_rect.size * s);
    setQuadTexCoords(m_quad, m_texture.get(), px, m_rectRotated, m_flipX, m_flipY);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Stored before setTextureRect, whose position update reads it.
    m_unflippedOffsetFromCenter = frame->getOffset();
    if (frame->getTexture() != m_texture.get()) setTexture(frame->getTexture());
    m_rectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares texture and rectangle only; offset, rotation and original size play no part.
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect;
}

SpriteFrame* Sprite::displayFrame() const {
    // The content size serves as the original size. Flips are not part of a frame and are not
    // carried over.
    return SpriteFrame::create(m_texture.get(), m_rect, m_rectRotated, m_unflippedOffsetFromCenter, m_contentSize);
}

void Sprite::setFlipX(bool flip) {
    if (m_flipX == flip) return;
    m_flipX = flip;
    // The coordinates mirror the picture, the positions mirror its trim offset; a trimmed frame
    // needs both.
    updateQuadTexCoords();
    updateQuadPositions();
}

void Sprite::setFlipY(bool flip) {
    if (m_flipY == flip) return;
    m_flipY = flip;
    updateQuadTexCoords();
    updateQuadPositions();
}

void Sprite::setVertexColors(const Color4B& bl, const Color4B& br, const Color4B& tl, const Color4B& tr) {
    m_vertexColors[0] = bl; m_vertexColors[1] = br; m_vertexColors[2] = tl; m_vertexColors[3] = tr;
    m_hasVertexColors = true;
}

Color4B Sprite::quadColor() const {
    uint8_t o = m_displayedOpacity;
    Color3B c = m_displayedColor;
    // Colour (255, 100, 0) at opacity 128 becomes (128, 50, 0, 128).
    if (m_opacityModifyRGB) return Color4B(mul(c.r, o), mul(c.g, o), mul(c.b, o), o);
    return Color4B(c.r, c.g, c.b, o);
}

void Sprite::draw(RenderContext* context, const AffineTransform& m) {
    if (!context || !m_texture || !m_program || m_rect.size.width <= 0 || m_rect.size.height <= 0) return;
    QuadVertices q = m_quad;
    Color4B color = quadColor();
    // Same corner order as m_vertexColors, which is read with the same index below.
    V2F_C4B_T2F* corners[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    for (int i = 0; i < 4; ++i) {
        V2F_C4B_T2F* v = corners[i];
        float x = v->x, y = v->y;
        v->x = m.a * x + m.c * y + m.tx;
        v->y = m.b * x + m.d * y + m.ty;
        if (m_hasVertexColors) {
            const Color4B& k = m_vertexColors[i];
            v->color = Color4B(mul(color.r, k.r), mul(color.g, k.g), mul(color.b, k.b), mul(color.a, k.a));
        } else {
            v->color = color;
        }
    }
    DrawState s;
    s.program = m_program.get();
    s.texture = m_texture->getName();
    s.blend = m_blendFunc;
    // Declared out here because the draw state may point into it until drawQuads returns.
    std::vector<UniformValue> withLook;
    const std::vector<UniformValue>& uniforms = lookUniforms(withLook) ? withLook : m_uniforms;
    s.uniforms = uniforms.data();
    s.uniformCount = (unsigned)uniforms.size();
    context->drawQuads(s, &q, 1);
}

}  // namespace engine
