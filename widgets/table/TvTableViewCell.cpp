/*
 * Builds table cells from a symbol name or id and changes how a clip reports its bounds, is placed
 * and is scaled. Bounds with a size replace the content's, so placement then needs no shift and
 * scaling uses them directly.
 */
#include "widgets/table/TvTableViewCell.h"

#include "events/dispatch/TvBaseEventDispatcher.h"
#include "movieclip/elements/TvElementRegistry.h"

namespace tavrin {

namespace {
template <class A>
TvTableViewCell* makeCell(A symbol) {
    // The new cell starts with one reference: a failed init releases it, success leaves it to the
    // autorelease pool.
    auto* cell = new TvTableViewCell(symbol);
    if (!cell->init()) {
        cell->release();
        return nullptr;
    }
    cell->autorelease();
    return cell;
}
}  // namespace

TvTableViewCell* TvTableViewCell::create(const std::string& symbolName) { return makeCell(symbolName); }

TvTableViewCell* TvTableViewCell::create(int symbolId) { return makeCell(symbolId); }

void installTableViewCellMaker() {
    TvElementRegistry::setTableViewCellByNameMaker(
        [](const std::string& name) -> TvMovieClip* { return TvTableViewCell::create(name); });
}

engine::Rect TvTableViewCell::getBoundRectAsSelf(bool visibleOnly) const {
    if (m_tBounds.size.width != 0 || m_tBounds.size.height != 0) {
        return engine::Rect(0, 0, m_tBounds.size.width, m_tBounds.size.height);
    }
    return TvMovieClip::getBoundRectAsSelf(visibleOnly);
}

void TvTableViewCell::setPosition(const engine::Point& position) {
    // Content 70 wide with 50 visible shifts x by 20.
    const engine::Size all = getBoundRectAsSelf(false).size;
    const engine::Size visible = getBoundRectAsSelf(true).size;
    TvMovieClip::setPosition(
        engine::Point(position.x + (all.width - visible.width), position.y - (all.height - visible.height)));
}

void TvTableViewCell::setScaleAtCenter(float scale) {
    const bool bounded = m_tBounds.size.width != 0 || m_tBounds.size.height != 0;
    const engine::Size before = bounded ? m_tBounds.size * getScale() : getBoundRect(true).size;
    setScale(scale);
    const engine::Size after = bounded ? m_tBounds.size * scale : getBoundRect(true).size;
    const engine::Point p = getPosition();
    // The position read back already holds the shift for hidden parts, so the base setter is used;
    // the override would add it again.
    TvMovieClip::setPosition(engine::Point(p.x + (before.width - after.width) / 2,
                                          p.y + (before.height - after.height) / 2));
}

}  // namespace tavrin
