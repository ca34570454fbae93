/*
 * Gives rectangles and shapes a node to place, without any picture of their own.
 */
#include "movieclip/elements/TvMovieClipPlainElements.h"

#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/node/TvBaseNode.h"

namespace tavrin {

bool TvMovieClipRectElement::createSelf() {
    setNode(TvBaseNode::create());
    updateByInfo();
    return true;
}

void TvMovieClipRectElement::updateByInfo() {
    TvMovieClipElement::updateByInfo();
    // The base update returns quietly when node or info is missing, so both are tested again
    // before use.
    if (!m_pNode || !m_pInfo) return;
    const float hd = hdFactor();
    m_pNode->setContentSize(m_pInfo->size.width * hd, m_pInfo->size.height * hd);
}

bool TvMovieClipShapeElement::createSelf() {
    setNode(engine::Node::create());
    return true;
}

}  // namespace tavrin
