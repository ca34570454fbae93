// The drawing pass's choice of substitute programs.
//
// The first node on the way down whose look needs a substitute (saturation
// below 0.99, or a non-zero own colour offset) sets NodeShaderType for the
// drawing of its subtree; every node drawn meanwhile takes the matching
// substitute, and gives it back at the first pass in which nothing covers
// it. An effect further down is ignored while an outer one is active.

#include "engine/nodes/Node.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/LookPrograms.h"

namespace engine {

int NodeShaderType = kNodeShaderNone;

namespace {
constexpr float kFullSaturation = 0.99f;
}

bool Node::beginLookPass() {
    bool setShaderType = false;
    if (NodeShaderType == kNodeShaderNone) {
        if (m_saturation < kFullSaturation || m_displayedSaturation < kFullSaturation) {
            NodeShaderType = kNodeShaderSaturation;
            setShaderType = true;
        } else if (int(m_colorOffset.r) + m_colorOffset.g + m_colorOffset.b != 0) {
            NodeShaderType = kNodeShaderColorOffset;
            setShaderType = true;
        }
    }

    if (NodeShaderType == kNodeShaderNone) {
        if (m_pSubstituteProgram) {
            // A program set from outside meanwhile (a new texture) is newer
            // than the saved one and stays.
            if (getShaderProgram() == m_pSubstituteProgram) setShaderProgram(m_pSavedShaderProgram.get());
            m_pSavedShaderProgram = nullptr;
            m_pSubstituteProgram = nullptr;
        }
        return setShaderType;
    }

    GLProgram* current = getShaderProgram();
    if (!current) return setShaderType;  // draws no texture: nothing to swap
    GLProgram* substitute = getCustomShaderProgram();
    if (!substitute) return setShaderType;
    // Keep the own program unless ours is the one in use (the program was
    // replaced since, or this is the first substitute).
    if (current != m_pSubstituteProgram) m_pSavedShaderProgram = current;
    // A changed mode or texture kind swaps to the matching substitute now.
    if (current != substitute) setShaderProgram(substitute);
    m_pSubstituteProgram = substitute;
    return setShaderType;
}

void Node::endLookPass(bool setShaderType) {
    if (setShaderType) NodeShaderType = kNodeShaderNone;
}

GLProgram* Node::getCustomShaderProgram() {
    switch (NodeShaderType) {
        case kNodeShaderSaturation: return lookProgram(LookProgram::kSaturation);
        case kNodeShaderColorOffset: return lookProgram(LookProgram::kColorOffset);
        case kNodeShaderBlur: return lookProgram(LookProgram::kBlur);
        case kNodeShaderTransparency: return lookProgram(LookProgram::kTransparency);
        default: return nullptr;
    }
}

}  // namespace engine
