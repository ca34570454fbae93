/*
 * Ties two tables together by listening to both as their delegate and telling them apart by tag.
 * init wires the tables and stacks them in one main view. After that a tapped navigation cell
 * enters through tableCellTouched and content coming to rest through scrollViewDidEndDecelerating.
 * Both handlers store the new index before they scroll the other table, and both return when the
 * index is unchanged, so one table's answer does not start another round.
 */
#include "widgets/naviscroll/TvNaviScrollViewController.h"

#include "engine/actions/ActionInterval.h"
#include "movieclip/factory/TvMovieClipFactory.h"
#include "movieclip/playback/TvSimpleSprite.h"

namespace tavrin {

namespace {
constexpr int kCoverZOrder = 999;
}

TvNaviScrollViewController* TvNaviScrollViewController::create(TvTableView* navi, TvTableView* content) {
    auto* controller = new TvNaviScrollViewController();
    if (!controller->init(navi, content)) {
        controller->release();
        return nullptr;
    }
    controller->autorelease();
    return controller;
}

TvNaviScrollViewController::TvNaviScrollViewController() = default;

TvNaviScrollViewController::~TvNaviScrollViewController() {
    // The tables may be held elsewhere and outlive the controller, so their pointers back to it
    // are cleared before it goes.
    detachFrom(m_pNaviView.get());
    detachFrom(m_pContentView.get());
    if (m_pMainView) m_pMainView->removeAllChildrenWithCleanup(true);
}

void TvNaviScrollViewController::detachFrom(TvTableView* table) {
    if (!table) return;
    // Each pointer is cleared only while it still names this controller; a data source or delegate
    // set by someone else stays in place.
    if (table->getDataSource() == this) table->setDataSource(nullptr);
    if (table->getTableViewDelegate() == this) table->setTableViewDelegate(nullptr);
    if (table->getDelegate() == static_cast<TvScrollViewDelegate*>(this)) table->setDelegate(nullptr);
}

bool TvNaviScrollViewController::init(TvTableView* navi, TvTableView* content) {
    m_pMainView = engine::Node::create();
    if (!navi) navi = TvTableView::create(this, engine::Size(0, 0));
    if (!content) content = TvTableView::create(this, engine::Size(0, 0));
    // The members are still null at this return, so the destructor that create's release sets off
    // has no table to detach.
    if (!navi || !content) return false;
    m_pNaviView = navi;
    m_pContentView = content;
    for (TvTableView* table : {navi, content}) {
        table->setDelegate(static_cast<TvTableViewDelegate*>(this));
        table->setTableViewDelegate(this);
    }
    navi->setTag(kNaviTag);
    content->setTag(kContentTag);
    const engine::Size contentSize = content->getViewSize();
    // With a 200 by 200 content table and a navigation table 40 high, this gives 200 by 490.
    m_pMainView->setContentSize(
        engine::Size(contentSize.width, contentSize.height + navi->getViewSize().height + 250));
    navi->setPosition(engine::Point(0, contentSize.height));
    m_pMainView->addChild(navi);
    m_pMainView->addChild(content);
    return true;
}

void TvNaviScrollViewController::ensureCover() {
    if (m_pSelectedCellCover || m_bTriedDefaultCover) return;
    // Raised before the lookup, so a missing symbol is searched for once and not on each touch.
    m_bTriedDefaultCover = true;
    // A game without the symbol simply has no marker.
    if (TvSimpleSprite* cover = TvMovieClipFactory::getSimpleSpriteByName("CellCover_testCell", -1)) {
        setSelectedCellCover(cover);
    }
}

void TvNaviScrollViewController::setSelectedCellCover(engine::Node* cover) {
    if (m_pSelectedCellCover) m_pSelectedCellCover->removeFromParentAndCleanup(true);
    m_pSelectedCellCover = cover;
    // The marker lands in the navigation table's scrolled content, so it moves along with the
    // cells.
    if (cover && m_pNaviView) m_pNaviView->addChild(cover, kCoverZOrder);
}

void TvNaviScrollViewController::runCoverMoveAction(const engine::Point& to) {
    if (!m_pSelectedCellCover) return;
    m_pSelectedCellCover->runAction(engine::Sequence::create(engine::MoveTo::create(0.15f, to)));
}

void TvNaviScrollViewController::tableCellTouched(TvTableView* table, TvTableViewCell* cell) {
    ensureCover();
    if (!table || table->getTag() != kNaviTag || !cell) return;
    const int index = cell->getIndex();
    if (index == m_nSelectedIndex) return;
    m_nSelectedIndex = index;
    const engine::Point marker = m_pNaviView->offsetFromIndex(index);
    // Should the content report rest on this same index, the handler below finds it already
    // selected and stops there.
    m_pContentView->scrollToCellAtIndex(index, false, false);
    runCoverMoveAction(marker);
}

void TvNaviScrollViewController::scrollViewDidEndDecelerating(TvScrollView* view) {
    ensureCover();
    if (!view || view->getTag() != kContentTag) return;
    // The page at rest is the first visible one: for a horizontal list the
    // cell at -offset (its left edge), for a vertical one the cell at the
    // top (-offset would name the cell below the page shown).
    const int index = m_pContentView->getFirstVisibleCellIndex();
    if (index == m_nSelectedIndex) return;
    m_nSelectedIndex = index;
    m_pNaviView->scrollToCellAtIndex(index, false, false);
    runCoverMoveAction(m_pNaviView->offsetFromIndex(index));
}

}  // namespace tavrin
