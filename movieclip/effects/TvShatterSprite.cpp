/*
 * Cuts a sprite's picture into triangles and moves them on the CPU, one step an update. create
 * builds the geometry once: triangles, texture coordinates, velocities, spins and a copy of the
 * rest positions. boom and boomBack only choose the direction and schedule update, which moves the
 * vertices in place and counts the steps in m_nStep; that count tells the way back when to stop.
 * draw sends the current vertices and colours as one batch.
 */
#include "movieclip/effects/TvShatterSprite.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "engine/renderer/ShaderCache.h"

namespace tavrin {

using engine::Point;

namespace {

// Uniform in [0, 1) and in [-1, 1).
double r01() { return lrand48() * (1.0 / 2147483648.0); }
double s11() { return 2 * r01() - 1; }

// Two triangles a cell give 6 x 8 x 2 = 96, which has to equal kUsedTriangles, the number that
// update moves.
constexpr int kColumns = 6, kRows = 8;

Point lerpPoint(const Point& a, const Point& b, float t) { return Point(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }

}  // namespace

TvShatterSprite* TvShatterSprite::create(engine::Sprite* sprite, float speed, float spin) {
    if (!sprite || !sprite->getTexture()) return nullptr;
    const engine::Size size = sprite->getContentSize();
    if (size.width <= 0 || size.height <= 0) return nullptr;
    auto* s = new TvShatterSprite();
    if (!s->initWithTexture(sprite->getTexture(), sprite->getTextureRect(), sprite->isTextureRectRotated()) ||
        !s->shatterSprite(sprite, speed, spin)) {
        delete s;
        return nullptr;
    }
    s->setAnchorPoint(sprite->getAnchorPoint());
    s->setPosition(sprite->getPosition());
    s->autorelease();
    return s;
}

// Needs a positive width and height, checked by create, because texCoordAt divides by both. speed
// is a distance an update and spin the largest turn in radians an update.
bool TvShatterSprite::shatterSprite(engine::Sprite* sprite, float speed, float spin) {
    const engine::Size size = sprite->getContentSize();
    const float w = size.width, h = size.height;
    const Point cell(w / kColumns, h / kRows);

    Point grid[kColumns + 1][kRows + 1];
    for (int i = 0; i <= kColumns; ++i) {
        for (int j = 0; j <= kRows; ++j) {
            Point p(cell.x * i, cell.y * j);
            // Border points stay put, so the outline remains the sprite's rectangle. Inner points
            // move at most a fifth of a cell on an axis, so neighbours cannot swap places.
            if (i >= 1 && i <= kColumns - 1 && j >= 1 && j <= kRows - 1) {
                p.x += static_cast<float>(s11() * cell.x * 0.2);
                p.y += static_cast<float>(s11() * cell.y * 0.2);
            }
            grid[i][j] = p;
        }
    }
    const engine::QuadVertices& quad = sprite->getLocalQuad();
    // Blends the corner coordinates of the sprite's quad by the point's place in the picture, so a
    // jittered point keeps the texel it covers and the picture looks whole at rest.
    auto texCoordAt = [&](const Point& p) {
        const float fx = p.x / w, fy = p.y / h;
        const Point bottom = lerpPoint(Point(quad.bl.u, quad.bl.v), Point(quad.br.u, quad.br.v), fx);
        const Point top = lerpPoint(Point(quad.tl.u, quad.tl.v), Point(quad.tr.u, quad.tr.v), fx);
        return lerpPoint(bottom, top, fy);
    };

    std::fill(std::begin(m_vertices), std::end(m_vertices), Point());
    std::fill(std::begin(m_texCoords), std::end(m_texCoords), Point());
    std::fill(std::begin(m_velocity), std::end(m_velocity), Point());
    int t = 0;
    for (int i = 0; i < kColumns; ++i) {
        for (int j = 0; j < kRows; ++j) {
            const Point corners[2][3] = {{grid[i][j], grid[i + 1][j], grid[i][j + 1]},
                                         {grid[i + 1][j + 1], grid[i][j + 1], grid[i + 1][j]}};
            // The direction is taken from grid point (3, 4), the middle of the picture. Cell (0,
            // 0) gives (-3, -4), length 5, direction (-0.6, -0.8); at speed 10 that is (-6, -8),
            // with up to 2 of jitter on each axis.
            double d = i - 3, e = j - 4;
            // Cell (3, 4) has no direction and would divide by zero; 0.2 sends it to the right.
            if (d == 0 && e == 0) d = 0.2;
            const double length = std::sqrt(d * d + e * e);
            const double vx = (d / length + s11() / 5) * speed;
            const double vy = (e / length + s11() / 5) * speed;
            for (const auto& triangle : corners) {
                for (int k = 0; k < 3; ++k) {
                    m_vertices[t * 3 + k] = triangle[k];
                    m_texCoords[t * 3 + k] = texCoordAt(triangle[k]);
                }
                m_velocity[t] = Point(static_cast<float>(vx), static_cast<float>(vy));
                m_angularSpeed[t] = static_cast<float>(s11() * spin);
                ++t;
            }
        }
    }
    std::memset(m_colors, 255, sizeof(m_colors));
    std::copy(std::begin(m_vertices), std::end(m_vertices), m_restVertices);
    m_nStep = 0;
    m_bOutwards = true;
    return true;
}

void TvShatterSprite::boom() {
    m_bOutwards = true;
    unscheduleUpdate();
    scheduleUpdate();
}

void TvShatterSprite::boomBack() {
    m_bOutwards = false;
    unscheduleUpdate();
    scheduleUpdate();
}

void TvShatterSprite::restore() {
    m_nStep = 0;
    std::copy(std::begin(m_restVertices), std::end(m_restVertices), m_vertices);
}

void TvShatterSprite::update(float) {
    const float c = m_bOutwards ? 1.0f : -1.0f;
    // m_nStep is the number of steps away from home. After 3 steps out, three updates bring it
    // back to 0 and the fourth ends here, where restore removes the rounding error the moves left.
    if (!m_bOutwards && m_nStep < 1) {
        restore();
        unscheduleUpdate();
        return;
    }
    m_nStep += static_cast<int>(c);
    for (int t = 0; t < kUsedTriangles; ++t) {
        Point* v = &m_vertices[t * 3];
        Point centre;
        for (int k = 0; k < 3; ++k) {
            v[k].x += c * m_velocity[t].x;
            v[k].y += c * m_velocity[t].y;
            centre.x += v[k].x / 3;
            centre.y += v[k].y / 3;
        }
        // Turning about the triangle's own centre leaves that centre in place, so moving by
        // -velocity and turning by -angle undoes an outward step.
        const double angle = c * m_angularSpeed[t];
        const double cs = std::cos(angle), sn = std::sin(angle);
        for (int k = 0; k < 3; ++k) {
            const double dx = v[k].x - centre.x, dy = v[k].y - centre.y;
            v[k].x = static_cast<float>(centre.x + dx * cs - dy * sn);
            v[k].y = static_cast<float>(centre.y + dx * sn + dy * cs);
            uint8_t& alpha = m_colors[(t * 3 + k) * 4 + 3];
            // 255 falls to exactly 0 in 85 updates; the test keeps the byte from wrapping round.
            if (alpha > 2) alpha = static_cast<uint8_t>(alpha - 3);
        }
    }
}

void TvShatterSprite::draw(engine::RenderContext* context, const engine::AffineTransform& m) {
    if (!context || !m_texture) return;
    engine::GLProgram* program = engine::ShaderCache::instance().getProgram(engine::kShaderPositionTextureColor);
    if (!program) return;
    static uint16_t indices[kVertexCount];
    static bool indicesMade = false;
    if (!indicesMade) {
        for (int i = 0; i < kVertexCount; ++i) indices[i] = static_cast<uint16_t>(i);
        indicesMade = true;
    }
    engine::V2F_C4B_T2F vertices[kVertexCount];
    for (int i = 0; i < kVertexCount; ++i) {
        const Point& p = m_vertices[i];
        vertices[i].x = m.a * p.x + m.c * p.y + m.tx;
        vertices[i].y = m.b * p.x + m.d * p.y + m.ty;
        vertices[i].color =
            engine::Color4B(m_colors[i * 4], m_colors[i * 4 + 1], m_colors[i * 4 + 2], m_colors[i * 4 + 3]);
        vertices[i].u = m_texCoords[i].x;
        vertices[i].v = m_texCoords[i].y;
    }
    engine::DrawState state;
    state.program = program;
    state.texture = m_texture->getName();
    // Fading lowers only alpha and leaves red, green and blue at 255, so the blend has to multiply
    // by alpha.
    state.blend = engine::BlendFunc::alphaNonPremultiplied();
    context->drawTriangles(state, vertices, kVertexCount, indices, kVertexCount);
}

}  // namespace tavrin
