/*
 * Answers the table's questions about count, cells and sizes by calling script functions through
 * the current TvLuaEngine. The count and the sizes are kept after the first answer, so layout and
 * scrolling do not go back to the script for them. Reloading drops both caches before the base
 * class lays out again, and inserting or removing renumbers the sizes first, because the base
 * class reads them through this object while it works.
 */
#include "widgets/table/TvLuaTableView.h"

#include "engine/base/Log.h"
#include "host/bridge/TvLuaEngine.h"

namespace tavrin {

namespace {

// A pair whose handler is 0 or negative counts as not set, just like a missing pair.
bool isSet(const engine::RefPtr<TvLuaFunctionDelegate>& pair) { return pair && pair->getHandler() > 0; }

}  // namespace

TvLuaTableView* TvLuaTableView::create(const engine::Size& viewSize) {
    auto* table = new TvLuaTableView();
    if (!table->initLuaTableView(viewSize)) {
        table->release();
        return nullptr;
    }
    table->autorelease();
    return table;
}

bool TvLuaTableView::initLuaTableView(const engine::Size& viewSize) {
    // No callback is set yet: this first pass asks nobody.
    if (!initTableView(this, viewSize, nullptr)) return false;
    setTableViewDelegate(this);
    setDelegate(static_cast<TvTableViewDelegate*>(this));
    return true;
}

void TvLuaTableView::setTableCellCallback(int target, int handler) {
    m_pTableCellPair = TvLuaFunctionDelegate::create(target, handler);
}

void TvLuaTableView::setNumberOfCellsCallback(int target, int handler) {
    m_pNumberOfCellsPair = TvLuaFunctionDelegate::create(target, handler);
    // Drops the old function's answer; the new one is asked at the next count, not here.
    m_nCachedCount = 0;
}

void TvLuaTableView::setCellSizeCallback(int target, int handler) {
    m_pCellSizePair = TvLuaFunctionDelegate::create(target, handler);
    m_mCachedSizes.clear();
}

int TvLuaTableView::numberOfCellsInTableView(TvTableView* table) {
    // 0 stands for "not cached", so an empty list asks the script each time.
    if (m_nCachedCount != 0) return m_nCachedCount;
    TvLuaEngine* bridge = TvLuaEngine::current();
    if (!isSet(m_pNumberOfCellsPair) || !bridge) return 0;
    const int count = bridge->executeTableViewNumberOfCellsCallback(m_pNumberOfCellsPair->getTarget(),
                                                                    m_pNumberOfCellsPair->getHandler(), table);
    m_nCachedCount = count > 0 ? count : 0;
    return m_nCachedCount;
}

TvTableViewCell* TvLuaTableView::tableCellAtIndex(TvTableView* table, int index) {
    TvLuaEngine* bridge = TvLuaEngine::current();
    if (!isSet(m_pTableCellPair) || !bridge) return nullptr;
    engine::Ref* answer = bridge->executeTableCellCallback(m_pTableCellPair->getTarget(),
                                                          m_pTableCellPair->getHandler(), table, index, nullptr);
    if (!answer) return nullptr;
    // An answer of another type becomes null and is logged; the table then leaves that index
    // without a cell.
    auto* cell = dynamic_cast<TvTableViewCell*>(answer);
    if (!cell) engine::log("TvLuaTableView: the cell for index %d is not a TvTableViewCell", index);
    return cell;
}

bool TvLuaTableView::hasSetCellSizeCallback(TvTableView* table) {
    // Without a cell callback the size callback is not used either, and the table falls back to
    // its fixed or measured sizes.
    return isSet(m_pTableCellPair) && isSet(m_pCellSizePair);
}

engine::Size TvLuaTableView::cellSizeForIndex(TvTableView* table, int index) {
    const auto cached = m_mCachedSizes.find(index);
    if (cached != m_mCachedSizes.end()) return cached->second;
    TvLuaEngine* bridge = TvLuaEngine::current();
    // This empty size is not cached, so a callback set later is still heard.
    if (!isSet(m_pCellSizePair) || !bridge) return engine::Size();
    const engine::Size size =
        bridge->executeTableCellSizeCallback(m_pCellSizePair->getTarget(), m_pCellSizePair->getHandler(), table, index);
    m_mCachedSizes[index] = size;
    return size;
}

void TvLuaTableView::reloadData() {
    // Both caches go before the base call, which asks for the count and sizes again while it lays
    // out.
    m_nCachedCount = 0;
    m_mCachedSizes.clear();
    TvTableView::reloadData();
}

void TvLuaTableView::insertCellAtIndex(int index) {
    if (index < 0 || index > m_nCellCount) return;
    // Makes the base class's question reach the script, whose model may already have grown.
    m_nCachedCount = 0;
    std::unordered_map<int, engine::Size> shifted;
    for (const auto& entry : m_mCachedSizes) {
        // For an insert at 2, key 1 stays and key 2 becomes 3. Key 2 is then free, so the script
        // is asked for the new cell's size.
        shifted[entry.first >= index ? entry.first + 1 : entry.first] = entry.second;
    }
    m_mCachedSizes.swap(shifted);
    TvTableView::insertCellAtIndex(index);
    // The cache takes over the count the base class settled on.
    m_nCachedCount = m_nCellCount;
}

void TvLuaTableView::removeCellAtIndex(int index) {
    if (index < 0 || index >= m_nCellCount) return;
    m_nCachedCount = 0;
    std::unordered_map<int, engine::Size> shifted;
    for (const auto& entry : m_mCachedSizes) {
        // The removed cell's size is dropped, or the cell that moves into its index would inherit
        // it.
        if (entry.first == index) continue;
        shifted[entry.first > index ? entry.first - 1 : entry.first] = entry.second;
    }
    m_mCachedSizes.swap(shifted);
    TvTableView::removeCellAtIndex(index);
    m_nCachedCount = m_nCellCount;
}

}  // namespace tavrin
