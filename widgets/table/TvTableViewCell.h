#pragma once
// A table view cell: a node with a reuse identifier, optional fixed
// bounds, an origin point for card views, and the index slot the table
// view keeps it under (-1 while it is not displayed).

#include <string>

#include "events/node/TvBaseNode.h"

namespace tavrin {

class TvTableViewCell : public TvBaseNode {
public:
    static TvTableViewCell* create();
    CORVEL_SCRIPT_OBJECT("TvTableViewCell", TvBaseNode);

    void setCellID(const std::string& id) { m_sCellID = id; }
    const std::string& getCellID() const { return m_sCellID; }
    // A rectangle with a size replaces the content's bounds.
    void setBounds(const engine::Rect& bounds) { m_tBounds = bounds; }
    const engine::Rect& getBounds() const { return m_tBounds; }
    engine::Rect getBoundRectAsSelf(bool visibleOnly) const override;
    // Places the cell so that its visible part starts at `position`:
    // hidden children on the left or below do not push it away.
    void setPosition(const engine::Point& position) override;
    using TvBaseNode::setPosition;
    // Scales about the centre of the bounds (or of the content's bounds).
    void setScaleAtCenter(float scale);
    void setOriginPoint(const engine::Point& point) { m_tOriginPoint = point; }
    const engine::Point& getOriginPoint() const { return m_tOriginPoint; }

    int getIndex() const { return m_nIndex; }
    void setIndex(int index) { m_nIndex = index; }

protected:
    TvTableViewCell() = default;

    std::string m_sCellID = "1";
    engine::Rect m_tBounds;
    engine::Point m_tOriginPoint;
    int m_nIndex = -1;
};

}  // namespace tavrin
