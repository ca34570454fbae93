#pragma once
// Particle system elements (kind 11), made through the factory's particle
// hook. The system never takes touches.

#include "movieclip/elements/TvMovieClipElement.h"

namespace engine {
class ParticleSystemQuad;
}

namespace tavrin {

class TvMovieClipParticleElement : public TvMovieClipElement {
public:
    CORVEL_SCRIPT_OBJECT("TvMovieClipParticleElement", TvMovieClipElement);
    bool createSelf() override;
    // Restarts the system.
    void doRest() override;
    // Stops emitting.
    void removeFromStage() override;
    engine::ParticleSystemQuad* getParticleSystem() const { return m_pParticle; }

private:
    engine::ParticleSystemQuad* m_pParticle = nullptr;  // the node
};

}  // namespace tavrin
