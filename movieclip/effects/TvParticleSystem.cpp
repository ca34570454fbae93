/*
 * Starts new particles around a tracker node that is not retained. A shared multimap from tracker
 * to systems mirrors m_pTrackerNode, and setTrackerNode changes both together. One destruction
 * hook, installed on first use, looks up the dying object in that map and detaches the systems
 * that follow it.
 */
#include "movieclip/effects/TvParticleSystem.h"

#include <unordered_map>
#include <vector>

namespace tavrin {

namespace {

// Systems by tracker, so a tracker's destruction clears them.
std::unordered_multimap<const engine::Ref*, TvParticleSystem*>& systemsByTracker() {
    // Never deleted, so objects destroyed during program exit can still look themselves up.
    static auto* map = new std::unordered_multimap<const engine::Ref*, TvParticleSystem*>();
    return *map;
}

void forget(const engine::Ref* tracker, TvParticleSystem* system) {
    auto range = systemsByTracker().equal_range(tracker);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == system) {
            systemsByTracker().erase(it);
            return;
        }
    }
}

void watchTrackers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::Ref::addDestructionHook([](engine::Ref* object, uint32_t) {
        auto& map = systemsByTracker();
        if (map.empty()) return;
        auto range = map.equal_range(object);
        if (range.first == range.second) return;
        // Copied first: setTrackerNode(nullptr) erases entries through forget, which would
        // invalidate the iterator of a direct loop.
        std::vector<TvParticleSystem*> systems;
        for (auto it = range.first; it != range.second; ++it) systems.push_back(it->second);
        for (TvParticleSystem* s : systems) s->setTrackerNode(nullptr);
    });
}

}  // namespace

TvParticleSystem* TvParticleSystem::create(const std::string& file, engine::Node* trackerNode) {
    auto* s = new TvParticleSystem();
    if (!s->initWithFile(file)) {
        delete s;
        return nullptr;
    }
    s->setTrackerNode(trackerNode);
    s->autorelease();
    return s;
}

TvParticleSystem* TvParticleSystem::create(engine::Node* trackerNode) {
    auto* s = new TvParticleSystem();
    if (!s->initWithTotalParticles(0)) {
        delete s;
        return nullptr;
    }
    s->setTrackerNode(trackerNode);
    s->autorelease();
    return s;
}

// Without this the map would keep a pointer to a deleted system.
TvParticleSystem::~TvParticleSystem() { setTrackerNode(nullptr); }

void TvParticleSystem::setTrackerNode(engine::Node* trackerNode) {
    if (trackerNode == m_pTrackerNode) return;
    if (m_pTrackerNode) forget(m_pTrackerNode, this);
    m_pTrackerNode = trackerNode;
    if (trackerNode) {
        watchTrackers();
        systemsByTracker().emplace(trackerNode, this);
    }
}

engine::Point TvParticleSystem::newParticlePosition() {
    if (!m_pTrackerNode) return ParticleSystemQuad::newParticlePosition();
    // x has its own statement so that random11 runs for x before y; C++ leaves the evaluation
    // order of arguments open.
    const float x = m_sourcePosition.x + m_posVar.x * random11();
    const engine::Point inTracker(x, m_sourcePosition.y + m_posVar.y * random11());
    // Goes from tracker space through world space to the system's own: unrotated and unscaled, an
    // x of 5 with the tracker at 100 and the system at 30 gives 75.
    return convertToNodeSpace(m_pTrackerNode->convertToWorldSpace(inTracker));
}

}  // namespace tavrin
