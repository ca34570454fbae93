/*
 * Stretches a sprite frame to the node's size by cutting it into a 3 × 3 grid: corners keep their
 * size, edges stretch along one axis and the centre along both. rebuild works out the quads in
 * node space and runs again whenever the frame, the insets or the content size is set. draw leaves
 * those quads alone and submits transformed, tinted copies in one call.
 */
#include "engine/sprites/Scale9Sprite.h"

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>

namespace engine {

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& insets) {
    auto* s = new Scale9Sprite();
    if (!s->initWithSpriteFrame(frame, insets)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& insets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) log("Scale9Sprite: no sprite frame named %s", name.c_str());
    return frame ? createWithSpriteFrame(frame, insets) : nullptr;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& insets) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return nullptr;
    return createWithSpriteFrame(SpriteFrame::create(t, Rect(Point(), t->getContentSize())), insets);
}

// The frame has to be set before the content size, because setSpriteFrame fills in m_originalSize,
// which is the node's starting size.
bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& insets) {
    if (!frame || !frame->getTexture() || !Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_capInsets = insets;
    setSpriteFrame(frame);
    setContentSize(m_originalSize);
    return true;
}

// The content size stays as it is, so a new frame is stretched to the current size. The blend
// function is chosen again from the new texture, and a null frame leaves the old one in place.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    m_frame = frame;
    m_originalSize = frame->getRect().size;
    m_blendFunc = frame->getTexture()->hasPremultipliedAlpha() ? BlendFunc::alphaPremultiplied()
                                                               : BlendFunc::alphaNonPremultiplied();
    rebuild();
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    m_capInsets = insets;
    rebuild();
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    rebuild();
}

void Scale9Sprite::rebuild() {
    m_quadCount = 0;
    if (!m_frame) return;
    const float w = m_originalSize.width, h = m_originalSize.height;
    Rect cap = m_capInsets;
    // Insets without an area mean equal thirds: a 90 × 60 picture gets a centre of 30 × 20 at (30,
    // 20).
    if (cap.size.width <= 0 || cap.size.height <= 0) cap = Rect(w / 3, h / 3, w / 3, h / 3);
    // Columns and rows of the picture (top-left origin).
    float srcX[4] = {0, std::clamp(cap.getMinX(), 0.f, w), std::clamp(cap.getMaxX(), 0.f, w), w};
    // Clamping keeps the cuts inside the picture. With h = 60 and insets from 50 to 80 the rows
    // are cut at 0, 50, 60 and 60, and the last row is empty.
    float srcY[4] = {0, std::clamp(cap.getMinY(), 0.f, h), std::clamp(cap.getMaxY(), 0.f, h), h};
    // Where they go: corners keep their size unless the node is smaller
    // than both corners together, when they shrink in proportion.
    const float W = m_contentSize.width, H = m_contentSize.height;
    float left = srcX[1], right = w - srcX[2], top = srcY[1], bottom = h - srcY[2];
    // With 30-point corners, W = 200 gives columns at 0, 30, 170 and 200; W = 40 gives kx = 40 /
    // 60, so 0, 20, 20 and 40, and the middle vanishes. The second test avoids dividing by zero
    // when there are no corners.
    float kx = left + right > W && left + right > 0 ? W / (left + right) : 1;
    float ky = top + bottom > H && top + bottom > 0 ? H / (top + bottom) : 1;
    float dstX[4] = {0, left * kx, W - right * kx, W};
    float dstYTop[4] = {0, top * ky, H - bottom * ky, H};  // measured from the top

    const Rect frameRect = m_frame->getRect();
    // A rotated frame's sheet x is counted from the picture's bottom edge: with h = 60 the row
    // from 0 to 20 starts at 60 − 20 = 40.
    const bool rotated = m_frame->isRotated();
    const float s = Texture2D::getContentScaleFactor();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float sw = srcX[col + 1] - srcX[col], sh = srcY[row + 1] - srcY[row];
            // Empty pieces get no quad, so the quads are packed and an index in m_quads doesn't
            // tell the row and column.
            if (sw <= 0 || sh <= 0) continue;
            // The piece in the sheet: for rotated frames the picture's
            // x runs down the sheet and its y runs right to left.
            Rect sheet = rotated ? Rect(frameRect.origin.x + (h - srcY[row + 1]), frameRect.origin.y + srcX[col], sw, sh)
                                 : Rect(frameRect.origin.x + srcX[col], frameRect.origin.y + srcY[row], sw, sh);
            QuadVertices& q = m_quads[m_quadCount++];
            Sprite::setQuadTexCoords(q, m_frame->getTexture(), Rect(sheet.origin * s, sheet.size * s), rotated, false,
                                     false);
            float x0 = dstX[col], x1 = dstX[col + 1];
            // Rows are counted downwards but node y runs up: with H = 100 the row from 0 to 30
            // spans y 70 to 100.
            float y1 = H - dstYTop[row], y0 = H - dstYTop[row + 1];
            q.bl.x = x0; q.bl.y = y0;
            q.br.x = x1; q.br.y = y0;
            q.tl.x = x0; q.tl.y = y1;
            q.tr.x = x1; q.tr.y = y1;
        }
    }
}

void Scale9Sprite::draw(RenderContext* context, const AffineTransform& m) {
    if (!context || !m_frame || m_quadCount == 0) return;
    Texture2D* t = m_frame->getTexture();
    uint8_t o = m_displayedOpacity;
    Color3B c = m_displayedColor;
    bool pre = t->hasPremultipliedAlpha();
    // Premultiplied textures need the tint scaled by opacity as well: red 200 at opacity 128
    // becomes 200 × 128 / 255 = 100.
    Color4B color = pre ? Color4B((uint8_t)(c.r * o / 255), (uint8_t)(c.g * o / 255), (uint8_t)(c.b * o / 255), o)
                        : Color4B(c.r, c.g, c.b, o);
    // Works on copies, since transforming m_quads in place would add up from frame to frame.
    QuadVertices out[9];
    for (int i = 0; i < m_quadCount; ++i) {
        out[i] = m_quads[i];
        for (V2F_C4B_T2F* v : {&out[i].bl, &out[i].br, &out[i].tl, &out[i].tr}) {
            Point p = m.apply(Point(v->x, v->y));
            v->x = p.x;
            v->y = p.y;
            v->color = color;
        }
    }
    DrawState s;
    s.program = t->getDefaultProgram();
    s.texture = t->getName();
    s.blend = m_blendFunc;
    std::vector<UniformValue> look;
    Sprite::applyLookToDraw(*this, t, s, look);
    context->drawQuads(s, out, m_quadCount);
}

}  // namespace engine
