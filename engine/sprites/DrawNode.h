#pragma once
// Solid shapes kept as triangles in the node's space: dots, segments with
// round ends, and filled convex polygons with an optional border. Colours
// are straight (not premultiplied) alpha.

#include "engine/nodes/Node.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/RenderContext.h"

#include <vector>

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();
    CORVEL_SCRIPT_OBJECT("DrawNode", Node);

    void drawDot(const Point& position, float radius, const Color4F& color);
    void drawSegment(const Point& from, const Point& to, float radius, const Color4F& color);
    // The polygon is filled as a fan from its first vertex (convex
    // outlines); a border width of 0 draws no border.
    void drawPolygon(const Point* vertices, size_t count, const Color4F& fill, float borderWidth,
                     const Color4F& borderColor);
    void drawRect(const Point& origin, const Point& destination, const Color4F& fill);
    void clear();

    size_t getVertexCount() const { return m_vertices.size(); }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    void draw(RenderContext* context, const AffineTransform& nodeToWorld) override;

private:
    DrawNode() = default;
    void addTriangle(const Point& a, const Point& b, const Point& c, const Color4B& color);

    std::vector<V2F_C4B_T2F> m_vertices;  // three a triangle
    std::vector<V2F_C4B_T2F> m_scratch;
    std::vector<uint16_t> m_indices;
    BlendFunc m_blendFunc = BlendFunc::alphaNonPremultiplied();
};

}  // namespace engine
