#pragma once
// A particle system whose new particles start relative to another node, the
// tracker: the emitter follows the tracker while the particles stay in the
// system's own space. The tracker is not retained; when it is destroyed
// the system forgets it. Without a tracker particles start in the
// system's own space.

#include "engine/sprites/ParticleSystemQuad.h"

namespace tavrin {

class TvParticleSystem : public engine::ParticleSystemQuad {
public:
    CORVEL_SCRIPT_OBJECT("TvParticleSystem", engine::ParticleSystemQuad);

    // From a particle description file; null when it cannot be read.
    static TvParticleSystem* create(const std::string& file, engine::Node* trackerNode);
    // An empty system (no particles until given a capacity and settings).
    static TvParticleSystem* create(engine::Node* trackerNode);
    ~TvParticleSystem() override;

    void setTrackerNode(engine::Node* trackerNode);
    engine::Node* getTrackerNode() const { return m_pTrackerNode; }

protected:
    TvParticleSystem() = default;
    engine::Point newParticlePosition() override;

private:
    engine::Node* m_pTrackerNode = nullptr;  // not retained
};

}  // namespace tavrin
