/*
 * Fills the down and move chains through the same touchable helper and answers membership by
 * pointer identity. The move chain is paired with a flag, so a chain that was generated but came
 * out empty still differs from having none. Detaching resets both together.
 */
#include "events/touch/TvTouchHitList.h"

#include "engine/nodes/Node.h"
#include "engine/touch/Touch.h"
#include "events/touch/Touchable.h"

namespace tavrin {

bool trackListContains(const TvTrackList& list, const engine::Node* node) {
    for (const auto& entry : list) {
        if (entry.get() == node) return true;
    }
    return false;
}

TvTouchHitList* TvTouchHitList::create(engine::Touch* touch) {
    auto* list = new TvTouchHitList(touch);
    list->autorelease();
    return list;
}

TvTouchHitList::TvTouchHitList(engine::Touch* touch) : m_pTouch(touch) {}

void TvTouchHitList::genDownHitTrackList(engine::Node* node, int depth) {
    touchable::genTouchTrackList(node, depth, m_vDownTrack);
}

bool TvTouchHitList::isDownHitContainNode(engine::Node* node) const { return trackListContains(m_vDownTrack, node); }

void TvTouchHitList::genMoveHitTrackList(engine::Node* node, int depth) {
    touchable::genTouchTrackList(node, depth, m_vMoveTrack);
    m_bHaveMoveTrack = true;
}

bool TvTouchHitList::isMoveHitContainNode(engine::Node* node) const {
    return m_bHaveMoveTrack && trackListContains(m_vMoveTrack, node);
}

TvTrackList TvTouchHitList::detachMoveTrackList() {
    TvTrackList list;
    // Swapping with an empty list moves the counted references out without changing a count, so
    // the nodes stay held throughout.
    list.swap(m_vMoveTrack);
    m_bHaveMoveTrack = false;
    return list;
}

}  // namespace tavrin
