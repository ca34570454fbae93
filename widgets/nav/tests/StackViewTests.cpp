// The stack view's index bookkeeping and its container.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "widgets/nav/TvStackView.h"

using engine::Node;
using engine::RefPtr;
using tavrin::TvStackView;

namespace {

// A stack of three plain nodes with the last one, C, shown at index 2.
class StackView : public ::testing::Test {
protected:
    void SetUp() override {
        container = Node::create();
        for (int i = 0; i < 3; ++i) views.push_back(Node::create());
        engine::Array* array = engine::Array::create();
        for (auto& v : views) array->addObject(v.get());
        stack = TvStackView::node(container.get(), array, 2);
        // node() does not fill the container, so without this call the first check would find
        // nothing shown.
        stack->refreshContainer();
    }
    void TearDown() override {
        stack.reset();
        // The stack comes from node() autoreleased; clearing the pool lets go of what it still
        // holds before the next test.
        engine::AutoreleasePool::current().clear();
    }
    // Null stands for an empty container and also for one with more than one child, so a page left
    // behind fails the comparison.
    Node* shown() const {
        return container->getChildrenCount() == 1 ? container->getChildren()[0] : nullptr;
    }

    RefPtr<Node> container;
    std::vector<RefPtr<Node>> views;  // A, B, C
    RefPtr<TvStackView> stack;
};

// The list goes from A, B, C to B, C, then to B, then to nothing, while the shown index goes 2, 1,
// 0 and stays 0.
TEST_F(StackView, RemovingAroundTheShownViewKeepsOrMovesIt) {
    EXPECT_EQ(shown(), views[2].get());
    stack->removeElement(views[0].get());  // C stays shown, now at 1
    EXPECT_EQ(stack->getCurrentShowIndex(), 1);
    EXPECT_EQ(shown(), views[2].get());
    stack->removeElement(-1);  // C itself: B is shown
    EXPECT_EQ(stack->getCurrentShowIndex(), 0);
    EXPECT_EQ(shown(), views[1].get());
    stack->removeElement(0);  // the last view: nothing shown, the index kept
    EXPECT_EQ(stack->getCurrentShowIndex(), 0);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(container->getChildrenCount(), 0u);
    // The kept index 0 matches the place of the appended view, so it is shown without choosing it.
    stack->addElement(views[0].get(), -1);
    EXPECT_EQ(shown(), views[0].get());
}

// Inserting D at 1 gives A, D, B, C and moves the shown index from 2 to 3, so C stays on screen.
TEST_F(StackView, AddingBeforeTheShownViewFollowsIt) {
    RefPtr<Node> d(Node::create());
    stack->addElement(d.get(), 1);
    EXPECT_EQ(stack->getCurrentShowIndex(), 3);
    EXPECT_EQ(shown(), views[2].get());
    stack->setCurrentShowIndex(0);
    RefPtr<Node> e(Node::create());
    stack->addElement(e.get(), 0);  // showing 0: the new node is shown
    EXPECT_EQ(stack->getCurrentShowIndex(), 0);
    EXPECT_EQ(shown(), e.get());
}

TEST_F(StackView, OutOfRangeIndicesChangeNothing) {
    RefPtr<Node> d(Node::create());
    // With three views, 3 is the highest index an insert accepts. Of the negative ones -1 alone
    // has a meaning, so -2 is turned away as well.
    stack->addElement(d.get(), 7);
    stack->addElement(d.get(), -2);
    stack->removeElement(3);
    stack->removeElement(-4);
    // D never got into the list, so the search by view finds nothing to remove.
    stack->removeElement(d.get());
    stack->removeElement(static_cast<Node*>(nullptr));
    EXPECT_EQ(stack->viewCount(), 3);
    EXPECT_EQ(stack->getCurrentShowIndex(), 2);
    EXPECT_EQ(shown(), views[2].get());
    stack->setCurrentShowIndex(9);  // no view there: nothing shown, the index kept
    EXPECT_EQ(stack->getCurrentShowIndex(), 9);
    EXPECT_EQ(shown(), nullptr);
    // Choosing by view looks up B at 1 and so leaves the index 9 behind.
    stack->setCurrentShowView(views[1].get());
    EXPECT_EQ(shown(), views[1].get());
}

TEST_F(StackView, ViewsAndContainerAreKeptCounted) {
    engine::Array* replacement = engine::Array::create();
    replacement->addObject(views[0].get());
    // Replacing the list does not touch the container: C stays its child until an index is set.
    stack->setViews(replacement);
    engine::AutoreleasePool::current().clear();  // only the stack view keeps the array now
    EXPECT_EQ(stack->getViews()->count(), 1u);
    // A is in the new list but has no parent yet, so the container is refreshed and A takes the
    // place of C.
    stack->setCurrentShowIndex(0);
    EXPECT_EQ(shown(), views[0].get());
    // A plain pointer that counts nothing; it stays usable because the stack view holds the
    // container.
    Node* raw = container.get();
    container.reset();  // the stack view still holds its container
    // The new list has one view, so index 1 names none and the container ends up empty.
    stack->setCurrentShowIndex(1);
    EXPECT_EQ(raw->getChildrenCount(), 0u);
}

}  // namespace
