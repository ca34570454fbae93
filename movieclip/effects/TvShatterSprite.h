#pragma once
// A sprite cut into triangles that fly apart (boom), fading, and can fly
// back to their places (boomBack). The picture is a 6 x 8 grid of cells
// with jittered inner points, two triangles a cell: 96 triangles of the 128
// the arrays hold (the rest stay at the origin with no area).

#include <cstdint>

#include "engine/sprites/Sprite.h"

namespace tavrin {

class TvShatterSprite : public engine::Sprite {
public:
    CORVEL_SCRIPT_OBJECT("TvShatterSprite", engine::Sprite);

    static constexpr int kTriangleCount = 128;
    static constexpr int kUsedTriangles = 96;
    static constexpr int kVertexCount = kTriangleCount * 3;

    // Built from `sprite` (its texture, rectangle, anchor and position);
    // null when it has no texture or no area. Autoreleased.
    static TvShatterSprite* create(engine::Sprite* sprite, float speed, float spin);

    // Flying outwards every frame from now on.
    void boom();
    // Flying back every frame until the pieces are home, then at rest.
    void boomBack();
    // Pieces at their rest positions (colours keep their fading).
    void restore();

    void update(float dt) override;
    void draw(engine::RenderContext* context, const engine::AffineTransform& nodeToWorld) override;

    int getStepCount() const { return m_nStep; }
    bool isFlyingOut() const { return m_bOutwards; }
    const engine::Point* vertexPositions() const { return m_vertices; }
    const engine::Point* restPositions() const { return m_restVertices; }
    const uint8_t* vertexColors() const { return m_colors; }

private:
    TvShatterSprite() = default;
    bool shatterSprite(engine::Sprite* sprite, float speed, float spin);

    engine::Point m_vertices[kVertexCount];
    engine::Point m_restVertices[kVertexCount];
    engine::Point m_texCoords[kVertexCount];
    uint8_t m_colors[kVertexCount * 4];
    engine::Point m_velocity[kTriangleCount];
    float m_angularSpeed[kTriangleCount] = {};
    int m_nStep = 0;
    bool m_bOutwards = true;
};

}  // namespace tavrin
