#pragma once
// A table view cell: a movie clip with a reuse identifier, optional fixed
// bounds, an origin point for card views, and the index slot the table
// view keeps it under (the clip's index, -1 while it is not displayed).
// The movie clip factory makes them (getTableViewCellByName) once
// installTableViewCellMaker has run.

#include <string>

#include "movieclip/playback/TvMovieClip.h"

namespace tavrin {

class TvTableViewCell : public TvMovieClip {
public:
    // Null when the symbol is unknown.
    static TvTableViewCell* create(const std::string& symbolName);
    static TvTableViewCell* create(int symbolId);
    explicit TvTableViewCell(const std::string& symbolName) : TvMovieClip(symbolName) {}
    explicit TvTableViewCell(const char* symbolName) : TvMovieClip(symbolName) {}
    explicit TvTableViewCell(int symbolId) : TvMovieClip(symbolId) {}
    CORVEL_SCRIPT_OBJECT("TvTableViewCell", TvMovieClip);

    void setCellID(const std::string& id) { m_sCellID = id; }
    const std::string& getCellID() const { return m_sCellID; }
    // A rectangle with a size replaces the content's bounds.
    void setBounds(const engine::Rect& bounds) { m_tBounds = bounds; }
    const engine::Rect& getBounds() const { return m_tBounds; }
    engine::Rect getBoundRectAsSelf(bool visibleOnly) const override;
    // Places the cell so that its visible part starts at `position`:
    // hidden children on the left or below do not push it away.
    void setPosition(const engine::Point& position) override;
    using TvMovieClip::setPosition;
    // Scales about the centre of the bounds (or of the content's bounds).
    void setScaleAtCenter(float scale);
    void setOriginPoint(const engine::Point& point) { m_tOriginPoint = point; }
    const engine::Point& getOriginPoint() const { return m_tOriginPoint; }

    int getIndex() const { return getIdx(); }
    void setIndex(int index) { setIdx(index); }

protected:
    std::string m_sCellID = "1";
    engine::Rect m_tBounds;
    engine::Point m_tOriginPoint;
};

// Lets the movie clip factory make cells (getTableViewCellByName).
void installTableViewCellMaker();

}  // namespace tavrin
