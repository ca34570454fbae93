#pragma once
// A particle emitter drawn as one textured quad a particle, configured from
// a particle-designer property list: gravity mode (speed, gravity, radial
// and tangential acceleration) or radius mode (particles circling the
// source between a start and an end radius). The texture is
// "textureFileName" in the given directory, or the embedded
// "textureImageData" (base64 of a gzip'd image) when the file is missing.

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/RenderContext.h"
#include "engine/textures/Texture2D.h"

#include <random>
#include <string>
#include <vector>

namespace engine {

class Dictionary;
class PlistValue;

class ParticleSystemQuad : public Node {
public:
    enum class EmitterMode { Gravity = 0, Radius = 1 };
    // Free: particles stay where they were emitted when the emitter moves;
    // grouped: they move with it.
    enum class PositionType { Free, Relative, Grouped };
    static constexpr float kDurationInfinity = -1;

    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithDictionary(const PlistValue& dict, const std::string& textureDirectory);
    static ParticleSystemQuad* createWithDictionary(Dictionary* dict, const std::string& textureDirectory);
    static ParticleSystemQuad* createWithTotalParticles(unsigned count);
    CORVEL_SCRIPT_OBJECT("ParticleSystemQuad", Node);

    // The texture directory of a file is the file's own.
    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const PlistValue& dict, const std::string& textureDirectory);
    bool initWithTotalParticles(unsigned count);

    void resetSystem();
    void stopSystem();
    bool isActive() const { return m_active; }
    bool isFull() const { return m_particles.size() >= m_totalParticles; }
    unsigned getParticleCount() const { return (unsigned)m_particles.size(); }
    unsigned getTotalParticles() const { return m_totalParticles; }
    void setTotalParticles(unsigned n);
    // Removes the system from its parent once it stopped and is empty.
    void setAutoRemoveOnFinish(bool remove) { m_autoRemoveOnFinish = remove; }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    // Emitter settings (units: points, degrees, seconds).
    EmitterMode m_mode = EmitterMode::Gravity;
    PositionType m_positionType = PositionType::Free;
    float m_duration = kDurationInfinity;
    float m_emissionRate = 10;
    Point m_sourcePosition, m_posVar;
    float m_life = 1, m_lifeVar = 0;
    float m_angle = 90, m_angleVar = 0;
    float m_startSize = 10, m_startSizeVar = 0, m_endSize = -1, m_endSizeVar = 0;  // endSize −1: as the start
    Color4F m_startColor, m_startColorVar = Color4F(0, 0, 0, 0), m_endColor, m_endColorVar = Color4F(0, 0, 0, 0);
    float m_startSpin = 0, m_startSpinVar = 0, m_endSpin = 0, m_endSpinVar = 0;
    // Gravity mode.
    Point m_gravity;
    float m_speed = 0, m_speedVar = 0;
    float m_radialAccel = 0, m_radialAccelVar = 0, m_tangentialAccel = 0, m_tangentialAccelVar = 0;
    bool m_rotationIsDir = false;
    // Radius mode.
    float m_startRadius = 0, m_startRadiusVar = 0, m_endRadius = -1, m_endRadiusVar = 0;  // −1: as the start
    float m_rotatePerSecond = 0, m_rotatePerSecondVar = 0;

    // Advances the simulation (scheduled every frame while running).
    void update(float dt) override;
    void onEnter() override;
    void draw(RenderContext* context, const AffineTransform& nodeToWorld) override;

    void setRandomSeed(unsigned seed) { m_random.seed(seed); }

protected:
    ParticleSystemQuad() = default;
    // Where a new particle starts, in the system's own space: the source
    // position moved by up to the position variance. Systems that place
    // their particles relative to another node override it.
    virtual Point newParticlePosition();
    // Uniform in [−1, 1], from the system's own generator.
    float random11();

private:
    struct Particle {
        Point pos, startPos;  // pos relative to the emitter; startPos: emitter (world) at emission
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode.
        Point dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    void addParticle();
    bool loadTexture(const PlistValue& dict, const std::string& directory);

    std::vector<Particle> m_particles;
    unsigned m_totalParticles = 0;
    bool m_active = true;
    float m_elapsed = 0, m_emitCounter = 0;
    bool m_autoRemoveOnFinish = false;
    RefPtr<Texture2D> m_texture;
    BlendFunc m_blendFunc = BlendFunc::alphaPremultiplied();
    bool m_opacityModifyRGB = false;
    std::mt19937 m_random{12345};
    std::vector<QuadVertices> m_quads;
};

}  // namespace engine
