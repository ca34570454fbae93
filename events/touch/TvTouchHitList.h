#pragma once
// What the single-touch router remembers of one finger: the chain of nodes
// under it at touch down, and the chain at its last move. Chains are
// child first; every node in them is counted, so a node removed from the
// scene mid-gesture still hears the rest of that gesture.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Node;
class Touch;
}  // namespace engine

namespace tavrin {

using TvTrackList = std::vector<engine::RefPtr<engine::Node>>;

class TvTouchHitList : public engine::Ref {
public:
    static TvTouchHitList* create(engine::Touch* touch);  // autoreleased
    CORVEL_SCRIPT_OBJECT("TvTouchHitList", engine::Ref);

    void genDownHitTrackList(engine::Node* node, int depth);
    bool isDownHitContainNode(engine::Node* node) const;
    void genMoveHitTrackList(engine::Node* node, int depth);
    bool isMoveHitContainNode(engine::Node* node) const;

    const TvTrackList& downTrackList() const { return m_vDownTrack; }
    bool hasMoveTrackList() const { return m_bHaveMoveTrack; }
    const TvTrackList& moveTrackList() const { return m_vMoveTrack; }
    // Hands the move list to the caller and forgets it here.
    TvTrackList detachMoveTrackList();
    engine::Touch* getTouch() const { return m_pTouch.get(); }

private:
    explicit TvTouchHitList(engine::Touch* touch);
    TvTrackList m_vDownTrack;
    TvTrackList m_vMoveTrack;
    bool m_bHaveMoveTrack = false;
    engine::RefPtr<engine::Touch> m_pTouch;
};

bool trackListContains(const TvTrackList& list, const engine::Node* node);

}  // namespace tavrin
