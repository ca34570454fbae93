// Event map records and the listeners it removes.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "EventTestSupport.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "events/dispatch/TvEventMap.h"
#include "events/node/TvBaseNode.h"

using engine::RefPtr;
using eventtest::Recorder;
using namespace tavrin;

namespace {

constexpr int kType = 515151;
const auto kHear = tv_event_selector(Recorder::onEvent);

// A node that records what it hears through its own listener.
class Listening : public TvBaseNode {
public:
    // The node comes back owned by the pool alone; callers wrap it in a RefPtr before they clear
    // the pool.
    static Listening* create(std::vector<std::string>* log) {
        auto* n = new Listening();
        n->log = log;
        n->autorelease();
        return n;
    }
    void onEvent(TvEvent*) { log->push_back("heard"); }
    std::vector<std::string>* log = nullptr;
};
const auto kNodeHear = tv_event_selector(Listening::onEvent);

// Empties the caller's log first and returns a copy, so an empty result means that nobody heard
// this one event.
std::vector<std::string> raise(ITvEventDispatcher* d, std::vector<std::string>& log) {
    log.clear();
    d->dispatchEvent(TvEvent::gerTvEvent(kType));
    return log;
}

TEST(EventMap, MapsOnceUnmapsOneAndIgnoresNull) {
    std::vector<std::string> log;
    RefPtr<TvBaseEventDispatcher> own(TvBaseEventDispatcher::getNewOne());
    RefPtr<TvBaseEventDispatcher> other(TvBaseEventDispatcher::getNewOne());
    RefPtr<Recorder> r(Recorder::create("r", &log));
    // Drops the pool's references, so that the count checked below is exact.
    engine::AutoreleasePool::current().clear();
    RefPtr<TvEventMap> map = engine::makeRef<TvEventMap>(own.get());
    EXPECT_EQ(own->getReferenceCount(), 2u);  // ours and the map's

    map->mapListener(other.get(), kType, r.get(), kHear, 0);
    // Differs from the first call only in priority, which is not part of a record's identity. That
    // is why a single unmapListener further down is enough to silence r.
    map->mapListener(other.get(), kType, r.get(), kHear, 9);  // same record
    map->mapListener(nullptr, kType, r.get(), kHear, 0);
    EXPECT_EQ(raise(other.get(), log), (std::vector<std::string>{"r"}));

    // Neither a null dispatcher nor a type that was not mapped may disturb the existing record, so
    // r still hears one event.
    map->unmapListener(nullptr, kType, r.get(), kHear);
    map->unmapListener(other.get(), kType + 1, r.get(), kHear);
    EXPECT_EQ(raise(other.get(), log).size(), 1u);
    map->unmapListener(other.get(), kType, r.get(), kHear);
    EXPECT_TRUE(raise(other.get(), log).empty());

    // Maps on the map's own dispatcher as well as on another one, since destruction has to clean
    // up both.
    map->mapListener(own.get(), kType, r.get(), kHear, 0);
    map->mapListener(other.get(), kType, r.get(), kHear, 0);
    map.reset();  // unmaps both and lets go of its own dispatcher
    EXPECT_TRUE(raise(own.get(), log).empty());
    EXPECT_TRUE(raise(other.get(), log).empty());
    EXPECT_EQ(own->getReferenceCount(), 1u);
    engine::AutoreleasePool::current().clear();
}

TEST(EventMap, NodeDestructionRemovesItsListenersFromOthers) {
    std::vector<std::string> log;
    RefPtr<Listening> speaker(Listening::create(&log));
    TvBaseEventDispatcher* foreign = speaker->getEventDispatcher();
    {
        RefPtr<Listening> listener(Listening::create(&log));
        // One record on a dispatcher that outlives the listener and one on the listener's own, so
        // destruction has to cope with both kinds.
        listener->mapEventListener(foreign, kType, listener.get(), kNodeHear, 0);
        listener->mapEventListener(listener->getEventDispatcher(), kType, listener.get(), kNodeHear, 0);
        // Leaves the RefPtr as the last reference, so the listener dies at the closing brace.
        // Otherwise the pool would keep it, and its listeners, beyond the check below.
        engine::AutoreleasePool::current().clear();
        EXPECT_EQ(raise(foreign, log).size(), 1u);
    }
    EXPECT_FALSE(foreign->hasEventListener(kType));
}

TEST(EventMap, ForeignDispatcherWhoseOwnerDiedFirstIsNotCalledIntoFreedMemory) {
    std::vector<std::string> log;
    RefPtr<Listening> listener(Listening::create(&log));
    {
        RefPtr<Listening> speaker(Listening::create(&log));
        listener->mapEventListener(speaker->getEventDispatcher(), kType, listener.get(), kNodeHear, 0);
        // Makes the speaker die here, before the listener whose map still has a record on it.
        engine::AutoreleasePool::current().clear();
    }
    // The speaker and its registry entry are gone; the map's record still
    // holds its dispatcher, now inert, and unmaps it harmlessly.
    listener->getEventMap()->unmapListeners();
    // Destroys the node and its map after the records were already unmapped by hand, so the
    // clean-up runs a second time with nothing left to remove.
    listener.reset();
    engine::AutoreleasePool::current().clear();
}

}  // namespace
