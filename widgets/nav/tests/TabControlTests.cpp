// The tab control's selection marks, its events and the index bookkeeping
// of add, remove and exchange.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvObjectEventDispathcerCenter.h"
#include "host/constants/EventTypes.h"
#include "widgets/nav/TvTabControl.h"
#include "widgets/tests/TouchScene.h"
#include "widgets/tests/support/EmptySymbol.h"

using engine::RefPtr;
using namespace tavrin;
using widgettest::IntEventLog;

namespace {

constexpr const char* kButtonSymbol = "NavTestButton";

// Three buttons A, B, C with B current at index 1 and A as the default at 0. No dispatcher exists
// for the control until a test calls listen().
class TabControl : public ::testing::Test {
protected:
    void SetUp() override {
        widgettest::addEmptySymbol(kButtonSymbol);
        engine::Array* array = engine::Array::create();
        for (int i = 0; i < 3; ++i) {
            buttons.emplace_back(TvBaseButton::create(kButtonSymbol));
            array->addObject(buttons.back().get());
        }
        tabs = TvTabControl::node(array, 1, 0);
    }
    void TearDown() override {
        // The references are dropped first, so that clearing the pool can free the autoreleased
        // objects.
        tabs.reset();
        buttons.clear();
        logs.clear();
        engine::AutoreleasePool::current().clear();
    }
    // Which buttons are selected, as "010".
    std::string marks() const {
        // Reads the marks from the buttons and not from the index, so a refresh that was left out
        // shows up.
        std::string s;
        for (int i = 0; i < tabs->buttonCount(); ++i) s += tabs->getBtnByIndex(i)->getIsSelected() ? '1' : '0';
        return s;
    }
    // The control's dispatcher (made here, as a script would) and what it hears.
    IntEventLog* listen() {
        IntEventLog* log = IntEventLog::create();
        // The fixture keeps the log counted, so that it outlives a clearing of the pool in the
        // middle of a test.
        logs.emplace_back(log);
        TvObjectEventDispathcerCenter::instance()->createOrGetEventDispatcherByNode(tabs.get())->addEventListener(
            EVT_TABCONTROL_CHANGE_SELECT, log, tv_event_selector(IntEventLog::onEvent), 0, 0);
        return log;
    }

    std::vector<RefPtr<TvBaseButton>> buttons;  // A, B, C
    RefPtr<TvTabControl> tabs;
    std::vector<RefPtr<IntEventLog>> logs;
};

// Removing B leaves A, C and sets the index to -1; the refresh then selects the default 0, and
// that change is told as the value 0.
TEST_F(TabControl, RemovingTheCurrentButtonSelectsTheDefaultWithAnEvent) {
    EXPECT_EQ(marks(), "010");
    IntEventLog* log = listen();
    tabs->removeElement(1);
    EXPECT_EQ(tabs->getCurrentIndex(), 0);
    EXPECT_EQ(marks(), "10");
    EXPECT_EQ(log->values, (std::vector<int>{0}));
}

// With A gone the index drops from 1 to 0 and still names B. B was marked already, so nothing is
// refreshed and no event goes out.
TEST_F(TabControl, RemovingBeforeTheCurrentButtonKeepsItSelected) {
    IntEventLog* log = listen();
    tabs->removeElement(buttons[0].get());
    EXPECT_EQ(tabs->getCurrentIndex(), 0);
    EXPECT_EQ(tabs->getBtnByIndex(0), buttons[1].get());
    EXPECT_EQ(marks(), "10");
    EXPECT_TRUE(log->values.empty());
}

TEST_F(TabControl, EventsOnlyOnAnExistingDispatcher) {
    tabs->changeSelected(2);
    // The change above had to look for a dispatcher without making one.
    EXPECT_FALSE(TvObjectEventDispathcerCenter::instance()->haveEventDispatcherByNode(tabs.get()));
    EXPECT_EQ(marks(), "001");
    IntEventLog* log = listen();
    tabs->changeSelected(2);  // no change: no event
    // The one change of these three calls: from 2 to 0, logged as 0.
    tabs->changeSelected(buttons[0].get());
    tabs->changeSelected(5);  // outside: nothing
    EXPECT_EQ(log->values, (std::vector<int>{0}));
    EXPECT_EQ(marks(), "100");
}

// The value -2 holds against a further refresh, where another index without a button would bring
// in the default.
TEST_F(TabControl, UnselectAllStaysAndAnInvalidCurrentIndexFallsToTheDefault) {
    IntEventLog* log = listen();
    tabs->unselectAll();
    tabs->refreshStatus();
    EXPECT_EQ(marks(), "000");
    EXPECT_EQ(tabs->getCurrentIndex(), TvTabControl::kAllUnselected);
    // Three buttons end at index 2, so 7 names none and the default 0 is selected with an event.
    tabs->setCurrentIndex(7);
    EXPECT_EQ(marks(), "100");
    EXPECT_EQ(log->values, (std::vector<int>{0}));
}

// The list becomes D, A, B, C with B current at 2, and then D, A, C, B with B at 3.
TEST_F(TabControl, AddExchangeAndOutOfRangeBookkeeping) {
    RefPtr<TvBaseButton> d(TvBaseButton::create(kButtonSymbol));
    EXPECT_EQ(tabs->addElement(d.get(), 0), 0);  // before the current one: it follows
    EXPECT_EQ(tabs->getCurrentIndex(), 2);
    EXPECT_EQ(marks(), "0010");
    EXPECT_EQ(tabs->addElement(d.get(), 9), -1);
    EXPECT_EQ(tabs->addElement(d.get(), -3), -1);
    // With four buttons 4 is the first index outside the list, and -2 has no meaning for removal,
    // so count and current index stay.
    tabs->removeElement(4);
    tabs->removeElement(-2);
    EXPECT_EQ(tabs->buttonCount(), 4);
    EXPECT_EQ(tabs->getCurrentIndex(), 2);
    // The index follows B from 2 to 3, so the selection stays with the button and not with the
    // place.
    tabs->exchangeElements(2, 3);
    EXPECT_EQ(tabs->getCurrentIndex(), 3);
    EXPECT_EQ(tabs->getBtnByIndex(3), buttons[1].get());
    tabs->exchangeElements(0, 4);  // outside: nothing
    EXPECT_EQ(tabs->getBtnByIndex(0), d.get());
    EXPECT_EQ(tabs->getBtnByIndex(4), nullptr);
    EXPECT_EQ(tabs->addElement(nullptr, -1), -1);
    // Emptying the list leaves current at 3 and default at 0.
    tabs->removeAllElements();
    EXPECT_EQ(tabs->buttonCount(), 0);
    EXPECT_EQ(tabs->getCurrentIndex(), 3);
    EXPECT_EQ(tabs->getDefaultIndex(), 0);
}

TEST_F(TabControl, AnEmptyControlSelectsNothingAndKeepsTheListItIsGiven) {
    RefPtr<TvTabControl> empty(TvTabControl::node());
    EXPECT_EQ(empty->getCurrentIndex(), -1);
    EXPECT_EQ(empty->getDefaultIndex(), -1);
    // The list is made on this first insert. The index -1 is below 0, so nothing shifts or
    // refreshes and the button stays unselected.
    EXPECT_EQ(empty->addElement(buttons[0].get(), -1), 0);
    EXPECT_FALSE(buttons[0]->getIsSelected());
    engine::Array* list = engine::Array::create();
    list->addObject(buttons[2].get());
    // The new list holds C alone, so index 0 now means C and no longer A.
    empty->setButtons(list);
    engine::AutoreleasePool::current().clear();  // only the control keeps the list now
    // Reaching C through the list shows that it survived the pool, and the refresh marks the
    // button.
    empty->changeSelected(0);
    EXPECT_TRUE(buttons[2]->getIsSelected());
}

}  // namespace
