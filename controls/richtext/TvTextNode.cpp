/*
 * Builds autoreleased labels, splitting the alignment code into the engine's horizontal and
 * vertical alignments before initialising; the overload without a box passes an empty size and
 * code 0.
 */
#include "controls/richtext/TvTextNode.h"

#include "controls/number/TvTextAlign.h"

namespace tavrin {

TvTextNode* TvTextNode::node(const std::string& text, const engine::Size& box, int alignment,
                             const std::string& fontName, float fontSize) {
    engine::TextHAlignment h;
    engine::TextVAlignment v;
    TvTextAlignmentToEngineAlignment(alignment, h, v);
    auto* n = new TvTextNode();
    n->m_nTvAlignment = alignment;
    if (!n->initWithString(text, fontName, fontSize, box, h, v)) {
        // Drops the reference from new, which frees the half-made label.
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

TvTextNode* TvTextNode::node(const std::string& text, const std::string& fontName, float fontSize) {
    return node(text, engine::Size(), 0, fontName, fontSize);
}

}  // namespace tavrin
