/*
 * Turns every shape into coloured triangles in node space and sends them to the renderer in
 * draw(). Polygons draw borders with drawSegment(), which rounds its ends with drawDot(), and all
 * of them end in addTriangle(). Shapes pile up in m_vertices and are drawn again each frame until
 * clear().
 */
#include "engine/sprites/DrawNode.h"

#include "engine/renderer/ShaderCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Color4B toBytes(const Color4F& c) {
    auto b = [](float v) { return (uint8_t)std::lround(std::clamp(v, 0.f, 1.f) * 255.f); };
    return Color4B(b(c.r), b(c.g), b(c.b), b(c.a));
}
// A dot therefore costs 72 vertices, and a segment of non-zero length 150: two dots and two
// triangles.
constexpr int kCircleSegments = 24;
// The render context draws at most this many vertices at once.
constexpr size_t kMaxVerticesPerDraw = 65532 / 3 * 3;
}  // namespace

DrawNode* DrawNode::create() {
    auto* n = new DrawNode();
    if (!n->init()) {
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

void DrawNode::addTriangle(const Point& a, const Point& b, const Point& c, const Color4B& color) {
    m_vertices.push_back({a.x, a.y, color, 0, 0});
    m_vertices.push_back({b.x, b.y, color, 0, 0});
    m_vertices.push_back({c.x, c.y, color, 0, 0});
}

void DrawNode::drawDot(const Point& p, float radius, const Color4F& color) {
    if (radius <= 0) return;
    Color4B c = toBytes(color);
    Point prev(p.x + radius, p.y);
    for (int i = 1; i <= kCircleSegments; ++i) {
        float a = 2 * kPi * i / kCircleSegments;
        Point next(p.x + radius * std::cos(a), p.y + radius * std::sin(a));
        addTriangle(p, prev, next, c);
        prev = next;
    }
}

void DrawNode::drawSegment(const Point& from, const Point& to, float radius, const Color4F& color) {
    if (radius <= 0) return;
    Color4B c = toBytes(color);
    Point d = to - from;
    float len = d.length();
    // A zero-length segment has no direction to divide by, so only its end dots are drawn.
    if (len > 0) {
        // Perpendicular to the segment and `radius` long: from (0,0) to (10,0) with radius 2, n is
        // (0,2) and the body spans y -2 to 2.
        Point n(-d.y / len * radius, d.x / len * radius);
        addTriangle(from + n, from - n, to + n, c);
        addTriangle(to + n, from - n, to - n, c);
    }
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawPolygon(const Point* v, size_t count, const Color4F& fill, float borderWidth,
                           const Color4F& borderColor) {
    if (!v || count < 3) return;
    Color4B c = toBytes(fill);
    // A fully transparent fill adds no triangles, but the border can still be drawn.
    if (c.a > 0)
        for (size_t i = 1; i + 1 < count; ++i) addTriangle(v[0], v[i], v[i + 1], c);
    // The width is passed as a radius, so the border reaches that far to both sides of the edge.
    // The modulo joins the last corner to the first.
    if (borderWidth > 0)
        for (size_t i = 0; i < count; ++i) drawSegment(v[i], v[(i + 1) % count], borderWidth, borderColor);
}

void DrawNode::drawRect(const Point& o, const Point& d, const Color4F& fill) {
    Point v[4] = {o, Point(d.x, o.y), d, Point(o.x, d.y)};
    drawPolygon(v, 4, fill, 0, fill);
}

void DrawNode::clear() { m_vertices.clear(); }

void DrawNode::draw(RenderContext* context, const AffineTransform& m) {
    if (!context || m_vertices.empty()) return;
    DrawState s;
    s.program = ShaderCache::instance().getProgram(kShaderPositionColor);
    s.blend = m_blendFunc;
    const uint8_t opacity = m_displayedOpacity;
    // The limit is a multiple of three, so no triangle is split, and it fits 16-bit indices. 70002
    // vertices go out as 65532 and 4470.
    for (size_t start = 0; start < m_vertices.size(); start += kMaxVerticesPerDraw) {
        size_t n = std::min(kMaxVerticesPerDraw, m_vertices.size() - start);
        m_scratch.resize(n);
        // Every index equals its own position, so the list only has to grow and serves each batch
        // unchanged.
        if (m_indices.size() < n) {
            size_t old = m_indices.size();
            m_indices.resize(n);
            for (size_t i = old; i < n; ++i) m_indices[i] = (uint16_t)i;
        }
        for (size_t i = 0; i < n; ++i) {
            // Works on a copy, so the stored shape keeps its node-space points and own alpha for
            // the next frame.
            V2F_C4B_T2F v = m_vertices[start + i];
            Point p = m.apply(Point(v.x, v.y));
            v.x = p.x;
            v.y = p.y;
            v.color.a = (uint8_t)(v.color.a * opacity / 255);
            m_scratch[i] = v;
        }
        context->drawTriangles(s, m_scratch.data(), n, m_indices.data(), n);
    }
}

}  // namespace engine
