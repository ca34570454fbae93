// The view navigation controller: taps on its buttons through the touch
// dispatcher show their pages, grid pages come back where they were left,
// and the buttons may outlive the controller.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/node/TvBaseNode.h"
#include "host/constants/EventTypes.h"
#include "widgets/nav/TvViewNavController.h"
#include "widgets/scroller/TvScroller.h"
#include "widgets/tests/TouchScene.h"
#include "widgets/tests/support/EmptySymbol.h"

using engine::Point;
using engine::RefPtr;
using namespace tavrin;

namespace {

// Three buttons and three scroller pages under a real touch scene, joined by a controller that
// starts on page 0 with remembering on.
class NavController : public widgettest::TouchSceneTest {
protected:
    void SetUp() override {
        TouchSceneTest::SetUp();
        // The symbol has to be there before buttons are created by its name.
        widgettest::addEmptySymbol("NavTestButton");
        container = engine::Node::create();
        scene->addChild(container.get());
        engine::Array* buttonList = engine::Array::create();
        engine::Array* pages = engine::Array::create();
        for (int i = 0; i < 3; ++i) {
            TvBaseButton* b = TvBaseButton::create("NavTestButton");
            // The buttons start at x 0, 60 and 120 with faces 50 wide, which leaves a gap of 10
            // between them, and y 250 keeps them clear of the pages, which are 100 high.
            b->setPosition(i * 60.0f, 250);
            TvBaseNode* face = TvBaseNode::create();  // what the finger hits
            face->setContentSize(50, 50);
            b->addChild(face);
            scene->addChild(b);
            buttons.emplace_back(b);
            buttonList->addObject(b);
            pages->addObject(TvScroller::node(engine::Array::create(), engine::Rect(0, 0, 300, 100), true, 2, 6, 50,
                                              50, 0, 0, engine::Size(300, 100)));
        }
        nav = TvViewNavController::node(container.get(), buttonList, pages, 0, true);
    }
    void TearDown() override {
        // The test's own references go before the base class takes the scene down.
        nav.reset();
        buttons.clear();
        container.reset();
        TouchSceneTest::TearDown();
    }
    // Aims at the middle of the face: button 2 starts at 120, so the finger lands at x 145, and y
    // 275 is 250 plus half of 50.
    void tap(int button) {
        const float x = button * 60.0f + 25;
        down(1, x, 275);
        up(1, x, 275);
    }
    // The cast holds because SetUp fills the list with scrollers alone. Going through the stack
    // view's list reaches hidden pages too.
    TvScroller* page(int i) { return static_cast<TvScroller*>(nav->getStackView()->getViewAt(i)); }

    RefPtr<engine::Node> container;
    std::vector<RefPtr<TvBaseButton>> buttons;
    RefPtr<TvViewNavController> nav;
};

// One tap has to move both halves, the button marks and the page, and leave a single child in the
// container.
TEST_F(NavController, ATapShowsThePageOfItsButton) {
    EXPECT_EQ(nav->getCurrentSelectIndex(), 0);
    EXPECT_TRUE(buttons[0]->getIsSelected());
    tap(2);
    EXPECT_EQ(nav->getCurrentSelectIndex(), 2);
    EXPECT_EQ(nav->getTabControl()->getCurrentIndex(), 2);
    EXPECT_TRUE(buttons[2]->getIsSelected());
    EXPECT_FALSE(buttons[0]->getIsSelected());
    ASSERT_EQ(container->getChildrenCount(), 1u);
    EXPECT_EQ(container->getChildren()[0], page(2));
    // The direct call takes the same way as a click, without a touch.
    nav->changeNav(buttons[1].get());
    EXPECT_EQ(nav->getCurrentSelectIndex(), 1);
}

TEST_F(NavController, GridPagesComeBackWhereTheyWereLeft) {
    page(0)->setContainerPosition(Point(-120, 0));
    // Leaving page 0 saves -120 under index 0.
    tap(1);
    page(1)->setContainerPosition(Point(-40, 0));
    page(0)->setContainerPosition(Point(0, 0));  // moved while hidden: the saved place wins
    // This saves -40 for page 1 and puts -120 back on page 0, over the 0 set while it was hidden.
    tap(0);
    EXPECT_EQ(page(0)->getContainerPosition(), Point(-120, 0));
    tap(1);
    EXPECT_EQ(page(1)->getContainerPosition(), Point(-40, 0));
}

TEST_F(NavController, ButtonsOutlivingTheControllerNoLongerCallIt) {
    nav.reset();
    // node() hands out an autoreleased object, so after the reset the pool may still hold the
    // controller; clearing it lets the destructor run and take the listeners off.
    engine::AutoreleasePool::current().clear();  // the controller is gone
    EXPECT_FALSE(buttons[1]->getEventDispatcher()->hasEventListener(TOUCH_EVENT_CLICK));
    tap(1);  // nothing to call
    // Page 0 stays in the container, which the test still holds; a working listener would have
    // swapped it for page 1, so the count alone shows that the container was left filled.
    EXPECT_EQ(container->getChildrenCount(), 1u);
}

}  // namespace
