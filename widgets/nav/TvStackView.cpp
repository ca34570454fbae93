/*
 * Keeps a list of views and an index, and puts the view at that index into a container node.
 * Adding, removing and choosing by index or by view all end in refreshContainer, which empties the
 * container and attaches the view found by getViewAt. Creating the stack or replacing its list
 * leaves the container as it is until a later call refreshes it.
 */
#include "widgets/nav/TvStackView.h"

namespace tavrin {

TvStackView* TvStackView::node(engine::Node* container, engine::Array* views, int index) {
    auto* stack = new TvStackView(container, views, index);
    stack->autorelease();
    return stack;
}

TvStackView::TvStackView(engine::Node* container, engine::Array* views, int index)
    : m_pContainerNode(container), m_pViews(views), m_nCurrentShowIndex(index) {}

engine::Node* TvStackView::getViewAt(int index) const {
    if (!m_pViews || index < 0) return nullptr;
    return m_pViews->objectAtIndex<engine::Node>(static_cast<size_t>(index));
}

void TvStackView::addElement(engine::Node* view, int index) {
    if (!view) return;
    if (!m_pViews) m_pViews = engine::Array::create();
    const int count = viewCount();
    if (index == -1) index = count;
    if (index < 0 || index > count) return;
    m_pViews->insertObject(view, static_cast<size_t>(index));
    // The shown view keeps its place on screen: with index 2 shown, an insert at 1 makes it 3. At
    // index 0 the number stays instead, so an insert at 0 brings the new view up; this also covers
    // the first view of an empty list.
    if (m_nCurrentShowIndex >= index && m_nCurrentShowIndex > 0) m_nCurrentShowIndex += 1;
    refreshContainer();
}

void TvStackView::removeElement(int index) {
    const int count = viewCount();
    if (index == -1) index = count - 1;
    if (index < 0 || index >= count) return;
    m_pViews->removeObjectAtIndex(static_cast<size_t>(index));
    const int n = count - 1;
    // Showing 2 and removing 0 gives 1, the same view. Removing the shown view itself steps back
    // to the one before it, except at 0, where the next view slides into place.
    if (m_nCurrentShowIndex > index || (m_nCurrentShowIndex == index && m_nCurrentShowIndex > 0)) {
        m_nCurrentShowIndex -= 1;
    }
    // With no view left the index stays: nothing is shown.
    if (n > 0 && m_nCurrentShowIndex >= n) m_nCurrentShowIndex = n - 1;
    refreshContainer();
}

void TvStackView::removeElement(engine::Node* view) {
    if (!view || !m_pViews) return;
    const size_t index = m_pViews->indexOfObject(view);
    if (index == engine::Array::npos) return;
    removeElement(static_cast<int>(index));
}

void TvStackView::setViews(engine::Array* views) { m_pViews = views; }

void TvStackView::setCurrentShowIndex(int index) {
    engine::Node* shown = getViewAt(index);
    // Skips detaching and attaching a view that already has a parent. After setViews the same
    // index can name a view without a parent, and then the refresh goes ahead.
    if (index == m_nCurrentShowIndex && shown && shown->getParent()) return;
    m_nCurrentShowIndex = index;
    refreshContainer();
}

void TvStackView::setCurrentShowView(engine::Node* view) {
    if (!view || !m_pViews) return;
    const size_t index = m_pViews->indexOfObject(view);
    if (index != engine::Array::npos) setCurrentShowIndex(static_cast<int>(index));
}

void TvStackView::refreshContainer() {
    if (!m_pContainerNode) return;
    // The view may be the container's child now: keep it alive meanwhile.
    engine::RefPtr<engine::Node> view(getViewAt(m_nCurrentShowIndex));
    // No cleanup is asked for, because the hidden view stays in the list and may be shown again.
    m_pContainerNode->removeAllChildrenWithCleanup(false);
    if (!view) return;
    // The view can still hang under some other node, so it is detached before it gets a new
    // parent.
    if (view->getParent()) view->removeFromParentAndCleanup(false);
    m_pContainerNode->addChild(view.get());
}

}  // namespace tavrin
