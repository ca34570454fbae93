#include "widgets/table/TvTableViewCell.h"

#include "events/dispatch/TvBaseEventDispatcher.h"

namespace tavrin {

TvTableViewCell* TvTableViewCell::create() {
    auto* cell = new TvTableViewCell();
    if (!cell->init()) {
        cell->release();
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

engine::Rect TvTableViewCell::getBoundRectAsSelf(bool visibleOnly) const {
    if (m_tBounds.size.width != 0 || m_tBounds.size.height != 0) {
        return engine::Rect(0, 0, m_tBounds.size.width, m_tBounds.size.height);
    }
    return TvBaseNode::getBoundRectAsSelf(visibleOnly);
}

void TvTableViewCell::setPosition(const engine::Point& position) {
    const engine::Size all = getBoundRectAsSelf(false).size;
    const engine::Size visible = getBoundRectAsSelf(true).size;
    TvBaseNode::setPosition(
        engine::Point(position.x + (all.width - visible.width), position.y - (all.height - visible.height)));
}

void TvTableViewCell::setScaleAtCenter(float scale) {
    const bool bounded = m_tBounds.size.width != 0 || m_tBounds.size.height != 0;
    const engine::Size before = bounded ? m_tBounds.size * getScale() : getBoundRect(true).size;
    setScale(scale);
    const engine::Size after = bounded ? m_tBounds.size * scale : getBoundRect(true).size;
    const engine::Point p = getPosition();
    TvBaseNode::setPosition(engine::Point(p.x + (before.width - after.width) / 2,
                                          p.y + (before.height - after.height) / 2));
}

}  // namespace tavrin
