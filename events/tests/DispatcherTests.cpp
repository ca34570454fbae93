// Listener order, duplicates, changes during a dispatch, owner liveness.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "EventTestSupport.h"
#include "events/dispatch/EventDispatcherRegistry.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "events/dispatch/TvHaveEventDispatcher.h"
#include "events/dispatch/TvObjectEventDispathcerCenter.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TestNames.h"

using engine::RefPtr;
using eventtest::Recorder;
using namespace tavrin;

namespace {

// Arbitrary type used by these tests; kType + 1 stands in where a test needs a type nobody listens
// to.
constexpr int kType = 424242;
const auto kHear = tv_event_selector(Recorder::onEvent);

class DispatcherTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so pooled events and recorders are released
    // while log, which each recorder reaches through a plain pointer, still exists.
    void TearDown() override { engine::AutoreleasePool::current().clear(); }

    // Returns one recorder per name, created on first request and kept by the map, so it outlives
    // a cleared pool. Asking for "A" twice gives the same pointer, which is what makes the second
    // "A" in a case a duplicate listener and not a new one.
    Recorder* recorder(const std::string& name) {
        auto& r = recorders[name];
        if (!r) r = RefPtr<Recorder>(Recorder::create(name, &log));
        return r.get();
    }
    // Clears the log first and returns a copy, so the result holds only what this one dispatch
    // produced, nested dispatches included. The dispatch result is dropped; tests that check it
    // call dispatchEvent themselves.
    std::vector<std::string> dispatchOnce(TvBaseEventDispatcher* d) {
        log.clear();
        d->dispatchEvent(TvEvent::gerTvEvent(kType));
        return log;
    }

    std::vector<std::string> log;
    std::map<std::string, RefPtr<Recorder>> recorders;
};

// What a listener does when it hears the event.
enum class Act { kNone, kStopImmediate, kRemoveSelf, kRemoveC, kAddLate, kRemoveAll };

// An aggregate, so a case may write {"A", 5} and leave act at kNone.
struct ListenerSetup {
    const char* name;
    int priority;
    Act act = Act::kNone;
};

// Two expected logs per case separate what a change does to the running dispatch from what it
// leaves behind for the next.
struct OrderCase {
    const char* title;
    std::vector<ListenerSetup> listeners;  // added in this order
    std::vector<std::string> first;       // heard in the first dispatch
    std::vector<std::string> second;      // and in the one after it
};

class DispatchOrder : public DispatcherTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DispatchOrder, ListenersRunInPriorityOrderAndChangesTakeEffectAsDocumented) {
    const OrderCase& c = GetParam();
    RefPtr<TvBaseEventDispatcher> d(TvBaseEventDispatcher::getNewOne());
    for (const ListenerSetup& setup : c.listeners) {
        Recorder* r = recorder(setup.name);
        // The handlers keep a plain pointer. The recorders live in the fixture and outlast d, and
        // a counted pointer in them would keep the dispatcher alive too. It is valid for both
        // dispatches below, the only times the handlers run.
        TvBaseEventDispatcher* raw = d.get();
        switch (setup.act) {
            case Act::kNone: break;
            case Act::kStopImmediate: r->onHear = [](TvEvent* e) { e->stopImmediatePropagation(); }; break;
            case Act::kRemoveSelf:
                r->onHear = [raw, r](TvEvent*) { raw->removeEventListener(kType, r, kHear); };
                break;
            case Act::kRemoveC:
                // C is looked up when A hears the event, not here: A is set up before C has been
                // created. In the second dispatch C is already unregistered and the removal does
                // nothing.
                r->onHear = [this, raw](TvEvent*) { raw->removeEventListener(kType, recorder("C"), kHear); };
                break;
            case Act::kAddLate:
                // Priority -100 sorts before A's 0, so "late" leads the second dispatch, yet it
                // must stay out of the first one, which is already under way. A adds it again in
                // the second dispatch, where the duplicate changes nothing.
                r->onHear = [this, raw](TvEvent*) { raw->addEventListener(kType, recorder("late"), kHear, -100); };
                break;
            case Act::kRemoveAll: r->onHear = [raw](TvEvent*) { raw->removeAllListeners(); }; break;
        }
        d->addEventListener(kType, r, kHear, setup.priority);
    }
    // Must come before the next check: the second log depends on the listeners this dispatch added
    // or removed.
    EXPECT_EQ(dispatchOnce(d.get()), c.first) << c.title;
    EXPECT_EQ(dispatchOnce(d.get()), c.second) << c.title;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchOrder,
    ::testing::Values(
        OrderCase{"priority 5, 0, 5: lowest first, ties in order of addition",
                  {{"A", 5}, {"B", 0}, {"C", 5}}, {"B", "A", "C"}, {"B", "A", "C"}},
        OrderCase{"a duplicate keeps the first priority",
                  {{"A", 5}, {"B", 3}, {"A", 0}}, {"B", "A"}, {"B", "A"}},
        OrderCase{"stop-immediate ends this dispatcher's list for the event",
                  {{"A", 0, Act::kStopImmediate}, {"B", 1}}, {"A"}, {"A"}},
        OrderCase{"a listener removing itself runs this time only",
                  {{"A", 0, Act::kRemoveSelf}, {"B", 1}}, {"A", "B"}, {"B"}},
        OrderCase{"a listener removed by an earlier one is skipped at once",
                  {{"A", 0, Act::kRemoveC}, {"B", 1}, {"C", 2}}, {"A", "B"}, {"A", "B"}},
        OrderCase{"a listener added during a dispatch runs from the next one",
                  {{"A", 0, Act::kAddLate}, {"B", 1}}, {"A", "B"}, {"late", "A", "B"}},
        OrderCase{"removeAllListeners during a dispatch stops the rest safely",
                  {{"A", 0, Act::kRemoveAll}, {"B", 1}}, {"A"}, {}}),
    corvel_test::ByCaseName());

// Walks one type through three states. Never listened to: the result is false and the target stays
// null. One listener: true, and the target is set. Emptied again: false, but the target is still
// set, so a null target tells "never had a listener" from "has none now".
TEST_F(DispatcherTest, DispatchResultAndTargetFollowTheListTable) {
    RefPtr<TvBaseEventDispatcher> d(TvBaseEventDispatcher::getNewOne());
    // The pool keeps the event alive until TearDown, so its fields can be read after the dispatch.
    TvEvent* unseen = TvEvent::gerTvEvent(kType);
    EXPECT_FALSE(d->dispatchEvent(unseen));
    EXPECT_EQ(unseen->pTargert, nullptr);

    d->addEventListener(kType, recorder("A"), kHear, 0);
    EXPECT_TRUE(d->hasEventListener(kType));
    TvEvent* heard = TvEvent::gerTvEvent(kType);
    EXPECT_TRUE(d->dispatchEvent(heard));
    EXPECT_EQ(heard->pTargert, d.get());  // ownerless: its own owner

    d->removeEventListener(kType, recorder("A"), kHear);
    d->removeEventListener(kType, recorder("A"), kHear);  // not registered: nothing
    EXPECT_FALSE(d->hasEventListener(kType));
    TvEvent* emptied = TvEvent::gerTvEvent(kType);
    EXPECT_FALSE(d->dispatchEvent(emptied));
    EXPECT_EQ(emptied->pTargert, d.get());
}

// Stopping at once does not turn the result into false, because A did hear the event. It also sets
// the flag of the ordinary stop, although the listener asked only for the immediate one.
TEST_F(DispatcherTest, StopImmediateStillCountsAsDispatched) {
    RefPtr<TvBaseEventDispatcher> d(TvBaseEventDispatcher::getNewOne());
    recorder("A")->onHear = [](TvEvent* e) { e->stopImmediatePropagation(); };
    d->addEventListener(kType, recorder("A"), kHear, 0);
    TvEvent* e = TvEvent::gerTvEvent(kType);
    EXPECT_TRUE(d->dispatchEvent(e));
    EXPECT_TRUE(e->isStopstopPropagation);
}

TEST_F(DispatcherTest, DeadOwnerMakesAHeldDispatcherInert) {
    // Declared outside the block so that this reference outlives the owner.
    RefPtr<TvBaseEventDispatcher> held;
    uint32_t ownerId = 0;
    {
        RefPtr<engine::Node> owner(engine::Node::create());
        // Drops the pool's reference and leaves owner as the only one, so the node dies at the end
        // of the block and not at some later clear.
        engine::AutoreleasePool::current().clear();
        // Saved now because the registry is searched by id after the node is gone.
        ownerId = owner->getObjectId();
        TvObjectEventDispathcerCenter* centre = TvObjectEventDispathcerCenter::instance();
        // Asking must not create anything: both lookups come up empty until createOrGet runs, and
        // a second createOrGet hands back the same dispatcher.
        EXPECT_FALSE(centre->haveEventDispatcherByNode(owner.get()));
        EXPECT_EQ(centre->getEventDispatcherByNode(owner.get()), nullptr);
        held = centre->createOrGetEventDispatcherByNode(owner.get());
        EXPECT_EQ(centre->createOrGetEventDispatcherByNode(owner.get()), held.get());
        EXPECT_TRUE(isHaveEventDispatcher(owner.get()));
        EXPECT_EQ(held->getReferenceCount(), 2u);  // registry entry + ours
        held->addEventListener(kType, recorder("A"), kHear, 0);
        EXPECT_FALSE(held->isDelegateTargetDead());
        TvEvent* e = TvEvent::gerTvEvent(kType);
        EXPECT_TRUE(held->dispatchEvent(e));
        EXPECT_EQ(e->pTargert, owner.get());
    }
    // The owner's death removed the registry entry, which takes the count from 2 to 1; only held
    // is left.
    EXPECT_EQ(registry::find(ownerId), nullptr);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    EXPECT_TRUE(held->isDelegateTargetDead());
    // The listener list survives the owner, so this still answers true. What changes is that
    // dispatching reaches nobody and returns false, and adding a listener is ignored, as the kType
    // + 1 check shows.
    EXPECT_TRUE(held->hasEventListener(kType));
    EXPECT_TRUE(dispatchOnce(held.get()).empty());
    EXPECT_FALSE(held->dispatchEvent(TvEvent::gerTvEvent(kType)));
    held->addEventListener(kType + 1, recorder("B"), kHear, 0);
    EXPECT_FALSE(held->hasEventListener(kType + 1));
}

TEST_F(DispatcherTest, OwnerDestroyedByItsOwnListenerMidDispatch) {
    auto* owner = engine::Node::create();
    // Create puts the node in the pool; retaining it and then clearing the pool leaves this one
    // reference, which A's handler gives up.
    owner->retain();
    engine::AutoreleasePool::current().clear();
    // A plain pointer on purpose: the test holds no reference, so nothing here props the
    // dispatcher up while its owner dies. For the same reason d must not be used once the dispatch
    // below has returned.
    TvBaseEventDispatcher* d = TvObjectEventDispathcerCenter::instance()->createOrGetEventDispatcherByNode(owner);
    recorder("A")->onHear = [owner](TvEvent*) { owner->release(); };  // last reference: registry lets go too
    d->addEventListener(kType, recorder("A"), kHear, 0);
    d->addEventListener(kType, recorder("B"), kHear, 1);
    EXPECT_TRUE(d->dispatchEvent(TvEvent::gerTvEvent(kType)));
    // B is heard after the owner has gone: a dispatch already running finishes its list.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
}

TEST_F(DispatcherTest, DestroyedTargetIsNeverCalled) {
    RefPtr<TvBaseEventDispatcher> d(TvBaseEventDispatcher::getNewOne());
    // Made with new and not create, so the pool has no share in it and the single release in
    // killer's handler destroys it. This also shows that registering a listener does not keep its
    // target alive.
    auto* doomed = new Recorder("doomed", &log);
    auto* killer = new Recorder("killer", &log);
    killer->onHear = [doomed](TvEvent*) { doomed->release(); };
    d->addEventListener(kType, killer, kHear, 0);
    d->addEventListener(kType, doomed, kHear, 1);
    // doomed is destroyed before its turn at priority 1, so only killer is logged.
    EXPECT_EQ(dispatchOnce(d.get()), (std::vector<std::string>{"killer"}));
    // Must be cleared before the next dispatch, or the handler would release doomed a second time.
    killer->onHear = nullptr;
    EXPECT_EQ(dispatchOnce(d.get()), (std::vector<std::string>{"killer"}));
    killer->release();
    EXPECT_FALSE(d->hasEventListener(kType));  // both gone with their targets
}

TEST_F(DispatcherTest, ListenerRaisingTheSameEventAgainNests) {
    RefPtr<TvBaseEventDispatcher> d(TvBaseEventDispatcher::getNewOne());
    int depth = 0;
    TvBaseEventDispatcher* raw = d.get();
    // depth lets only the first call raise the event again; without it A would recurse without
    // end. Trace: the outer A finds 0 and dispatches, the inner A finds 1 and returns, the inner B
    // logs and removes itself, then the outer list resumes and skips B. That gives A, A, B.
    recorder("A")->onHear = [&, raw](TvEvent*) {
        if (depth++ == 0) raw->dispatchEvent(TvEvent::gerTvEvent(kType));
    };
    recorder("B")->onHear = [this, raw](TvEvent*) { raw->removeEventListener(kType, recorder("B"), kHear); };
    d->addEventListener(kType, recorder("A"), kHear, 0);
    d->addEventListener(kType, recorder("B"), kHear, 1);
    // B removes itself in the inner dispatch while the outer one still
    // holds it: the outer one skips it and frees it once, when done.
    EXPECT_EQ(dispatchOnce(d.get()), (std::vector<std::string>{"A", "A", "B"}));
    // depth is 2 by now, so A does not nest again, and B is gone.
    EXPECT_EQ(dispatchOnce(d.get()), (std::vector<std::string>{"A"}));
}

TEST_F(DispatcherTest, HaveEventDispatcherBuildsEventsOnlyForListenedTypes) {
    // Exposes the dispatcher field of the base so a test can plug in its own, or null.
    struct Raiser : TvHaveEventDispatcher {
        explicit Raiser(ITvEventDispatcher* d) { m_pEventDispatcher = d; }
    };
    RefPtr<TvBaseEventDispatcher> d(TvBaseEventDispatcher::getNewOne());
    engine::AutoreleasePool::current().clear();
    Raiser raiser(d.get());
    // Events go into the pool, so an unchanged size after the dispatch proves that none was built
    // for a type without listeners.
    const size_t pooled = engine::AutoreleasePool::current().size();
    EXPECT_FALSE(raiser.dispatch(kType, 7));
    EXPECT_EQ(engine::AutoreleasePool::current().size(), pooled);

    int value = 0;
    // The cast relies on dispatch(kType, 7) building a TvEventInt, as an int payload does.
    recorder("A")->onHear = [&](TvEvent* e) { value = static_cast<TvEventInt*>(e)->value; };
    d->addEventListener(kType, recorder("A"), kHear, 0);
    EXPECT_TRUE(raiser.dispatch(kType, 7));
    EXPECT_EQ(value, 7);
    // Without a dispatcher, raising an event returns false.
    Raiser none(nullptr);
    EXPECT_FALSE(none.dispatch(kType));
}

TEST_F(DispatcherTest, CentreRefusesNullWithItsLogLines) {
    // Hides the fixture's log in this test. The three calls below run in the order of the expected
    // lines, one line each, and the text is compared exactly.
    corvel_test::LogCapture log;
    TvObjectEventDispathcerCenter* centre = TvObjectEventDispathcerCenter::instance();
    EXPECT_FALSE(centre->haveEventDispatcherByNode(nullptr));
    EXPECT_EQ(centre->createOrGetEventDispatcherByNode(nullptr), nullptr);
    EXPECT_EQ(centre->getEventDispatcherByNode(nullptr), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                         "panic panic: node is null at TvTouchEventCenter::haveEventDispatcherByNode",
                         "panic panic: node is null at TvTouchEventCenter::createOrGetEventDispatcherByNode",
                         "panic panic: node is null at TvTouchEventCenter::getEventDispatcherByNode"}));
}

// The type of the second argument picks the event class. The array holds plain pointers that only
// the pool keeps alive, so the pool is cleared after the loop, here by hand because this test has
// no fixture to do it.
TEST(EventFactory, PayloadClassesAndScriptNames) {
    RefPtr<engine::Node> object(engine::Node::create());
    struct Case {
        TvEvent* event;
        const char* className;
    } cases[] = {
        {TvEvent::gerTvEvent(1), "TvEvent"},
        {TvEvent::gerTvEvent(1, 5), "TvEventInt"},
        {TvEvent::gerTvEvent(1, std::string("text")), "TvEventString"},
        {TvEvent::gerTvEvent(1, object.get()), "TvEventObject"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(scriptClassNameOfEvent(c.event), c.className);
        EXPECT_TRUE(engine::AutoreleasePool::current().contains(c.event));
        EXPECT_FALSE(c.event->isStopAnotherEvent || c.event->isStopstopPropagation ||
                     c.event->isStopImmediatePropagation);
        // Zero is the state of an event that has just been built.
        EXPECT_EQ(c.event->luaEventIndex, 0);
    }
    engine::AutoreleasePool::current().clear();
}

}  // namespace
