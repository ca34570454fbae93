// The look properties every engine node carries and their cascade.

#include <algorithm>

#include "engine/nodes/Node.h"

namespace engine {

namespace {
uint8_t addCapped(uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::min(255, int(a) + int(b))); }
}  // namespace

void Node::setAlpha(float alpha) {
    // NaN and out-of-range fractions would make the byte conversion undefined.
    if (!(alpha > 0)) alpha = 0;
    if (alpha > 1) alpha = 1;
    setOpacity(static_cast<uint8_t>(alpha * 255));
}

float Node::getAlpha() const { return getOpacity() / 255.0f; }

void Node::setColorOffset(const Color3B& offset) {
    m_colorOffset = offset;
    m_displayedColorOffset = offset;
    // A root pushes its own offset down too (its children would otherwise
    // keep the old one until they are re-attached).
    updateDisplayedColorOffset(m_parent ? m_parent->getDisplayedColorOffset() : Color3B(0, 0, 0));
}

void Node::updateDisplayedColorOffset(const Color3B& parentOffset) {
    m_displayedColorOffset = Color3B(addCapped(parentOffset.r, m_colorOffset.r),
                                     addCapped(parentOffset.g, m_colorOffset.g),
                                     addCapped(parentOffset.b, m_colorOffset.b));
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->updateDisplayedColorOffset(m_displayedColorOffset);
}

void Node::setSaturation(float saturation) {
    m_saturation = saturation;
    m_displayedSaturation = saturation;
    updateDisplayedSaturation(m_parent ? m_parent->getDisplayedSaturation() : 1.0f);
}

void Node::updateDisplayedSaturation(float parentSaturation) {
    m_displayedSaturation = m_saturation * parentSaturation;
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->updateDisplayedSaturation(m_displayedSaturation);
}

void Node::setIsDark(bool dark) { setColor(dark ? Color3B(210, 210, 210) : Color3B(255, 255, 255)); }

void Node::setIsGrey(bool grey) { setSaturation(grey ? 0.0f : 1.0f); }

void Node::setBlendMode(int mode) {
    m_blendMode = mode;
    // Also without a parent, so that existing children follow at once.
    updateBlendMode();
}

void Node::updateBlendMode() {
    const int parentMode = m_parent ? m_parent->getBlendMode() : kBlendModeNormal;
    if (parentMode != kBlendModeNormal) {
        m_blendMode = parentMode;
    } else if (m_blendMode == kBlendModeNormal) {
        return;
    }
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->updateBlendMode();
}

}  // namespace engine
