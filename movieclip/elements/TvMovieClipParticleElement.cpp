/*
 * Makes a particle system from the info's file and type, and ties its emission to the element's
 * time on stage: removeFromStage stops it and doRest starts it afresh.
 */
#include "movieclip/elements/TvMovieClipParticleElement.h"

#include "engine/sprites/ParticleSystemQuad.h"
#include "movieclip/info/TvMovieClipParticleElementInfo.h"

namespace tavrin {

bool TvMovieClipParticleElement::createSelf() {
    const auto* info = dynamic_cast<const TvMovieClipParticleElementInfo*>(m_pInfo);
    // Without the right info or an installed hook the element stays without a node; the two stage
    // calls then do nothing.
    if (!info || !createParticleFunc) return false;
    m_pParticle = createParticleFunc(info->particleFile, info->particleType);
    if (!m_pParticle) return false;
    setNode(m_pParticle);
    m_pParticle->setIsTouchEnable(false);
    m_pParticle->setIsTouchChildren(false);
    updateByInfo();
    return true;
}

void TvMovieClipParticleElement::doRest() {
    if (m_pParticle) m_pParticle->resetSystem();
}

void TvMovieClipParticleElement::removeFromStage() {
    if (m_pParticle) m_pParticle->stopSystem();
}

}  // namespace tavrin
