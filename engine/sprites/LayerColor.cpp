/*
 * Creates layers that draw themselves as one solid quad. The colour is kept in the node's own
 * colour and opacity and the size in its content size, so later changes to either show up at the
 * next draw(), which builds the quad afresh.
 */
#include "engine/sprites/LayerColor.h"

#include "engine/director/Director.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/ShaderCache.h"

namespace engine {

namespace {
// Shared ending of the create() overloads: a failed init releases the new object and gives null,
// otherwise the object is returned autoreleased.
template <class F>
LayerColor* make(LayerColor* l, F init) {
    if (!init(l)) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}
}  // namespace

LayerColor* LayerColor::create() { return make(new LayerColor(), [](LayerColor* l) { return l->initWithColor(Color4B(0, 0, 0, 0)); }); }
LayerColor* LayerColor::create(const Color4B& c) { return make(new LayerColor(), [&](LayerColor* l) { return l->initWithColor(c); }); }
LayerColor* LayerColor::create(const Color4B& c, float w, float h) {
    return make(new LayerColor(), [&](LayerColor* l) { return l->initWithColor(c, w, h); });
}

bool LayerColor::initWithColor(const Color4B& c) {
    // The window size is read once here; the layer does not follow later changes.
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(c, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& c, float w, float h) {
    if (!Layer::init()) return false;
    setColor(Color3B(c.r, c.g, c.b));
    setOpacity(c.a);
    setContentSize(Size(w, h));
    return true;
}

void LayerColor::draw(RenderContext* context, const AffineTransform& m) {
    if (!context || m_contentSize.width <= 0 || m_contentSize.height <= 0) return;
    Color4B c(m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity);
    QuadVertices q;
    const float w = m_contentSize.width, h = m_contentSize.height;
    // The corners are transformed here, in the order bottom left, bottom right, top left, top
    // right, and go to the renderer already in world space.
    Point p[4] = {m.apply(Point(0, 0)), m.apply(Point(w, 0)), m.apply(Point(0, h)), m.apply(Point(w, h))};
    q.bl = {p[0].x, p[0].y, c, 0, 0};
    q.br = {p[1].x, p[1].y, c, 0, 0};
    q.tl = {p[2].x, p[2].y, c, 0, 0};
    q.tr = {p[3].x, p[3].y, c, 0, 0};
    DrawState s;
    s.program = ShaderCache::instance().getProgram(kShaderPositionColor);
    s.blend = m_blendFunc;
    context->drawQuads(s, &q, 1);
}

}  // namespace engine
