/*
 * Checks object lifetime through small Ref subclasses whose destructors leave a trace in a local
 * variable. The tests follow the reference from its creator to a pool or a RefPtr, and check when
 * the object dies. A pool declared in a test becomes the current one on its thread, so autorelease
 * calls there land in it.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

using namespace engine;

namespace {
// Counts its destructions through a pointer, so the counter must outlive the probe.
struct Probe : Ref {
    explicit Probe(int* deaths) : deaths(deaths) {}
    ~Probe() override { ++*deaths; }
    int* deaths;
};
}  // namespace

TEST(Ref, IdsAreUniqueAndIncreasing) {
    int deaths = 0;
    std::set<uint32_t> ids;
    uint32_t last = 0;
    for (int i = 0; i < 1000; ++i) {
        auto* p = new Probe(&deaths);
        EXPECT_GT(p->getObjectId(), last);
        last = p->getObjectId();
        EXPECT_TRUE(ids.insert(p->getObjectId()).second);
        p->release();  // freed memory may be reused; the id must not be
    }
    // Each probe had just its initial reference, so one release destroyed it.
    EXPECT_EQ(deaths, 1000);
}

TEST(Ref, PoolDrainsOncePerClearAndKeepsLateAutoreleases) {
    int deaths = 0;
    AutoreleasePool pool;
    auto* a = new Probe(&deaths);
    a->autorelease();
    auto* b = new Probe(&deaths);
    b->autorelease();
    // b now has two references, one of them the pool's; the drain takes that one and leaves 1,
    // while a goes from 1 to 0 and dies.
    b->retain();  // someone keeps b
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_TRUE(pool.contains(a));
    pool.clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    EXPECT_EQ(pool.size(), 0u);

    // An object autoreleased during a drain waits for the next one.
    struct Spawner : Ref {
        Spawner(int* d) : d(d) {}
        // Runs inside the drain, after the pool has swapped its list out, so the new probe lands
        // in the emptied list.
        ~Spawner() override { (new Probe(d))->autorelease(); }
        int* d;
    };
    (new Spawner(&deaths))->autorelease();
    pool.clear();
    EXPECT_EQ(pool.size(), 1u);
    // Spawner does not count its own death, so the total stays at 1 until the next drain destroys
    // the probe it made.
    EXPECT_EQ(deaths, 1);
    pool.clear();
    EXPECT_EQ(deaths, 2);
    b->release();
    EXPECT_EQ(deaths, 3);
}

TEST(Ref, ClearingFlagRaisedDuringDrainAndByScope) {
    AutoreleasePool pool;
    bool seen = false;
    struct Watcher : Ref {
        Watcher(bool* s) : s(s) {}
        // The test's pool is the innermost, so current() returns the one being drained.
        ~Watcher() override { *s = AutoreleasePool::current().isClearing(); }
        bool* s;
    };
    (new Watcher(&seen))->autorelease();
    EXPECT_FALSE(pool.isClearing());
    pool.clear();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(pool.isClearing());
    {
        AutoreleasePool::ClearingScope scope(pool);
        EXPECT_TRUE(pool.isClearing());
    }
    // The scope puts back the earlier value, which was false here.
    EXPECT_FALSE(pool.isClearing());
}

TEST(Ref, DestructionHookSeesIdOnce) {
    std::vector<uint32_t> seen;
    int key = Ref::addDestructionHook([&](Ref*, uint32_t id) { seen.push_back(id); });
    int deaths = 0;
    auto* p = new Probe(&deaths);
    uint32_t id = p->getObjectId();
    p->release();
    // Hooks are process-wide and this one captures a local vector, so it must be removed before
    // the test returns. The probe created next goes unrecorded.
    Ref::removeDestructionHook(key);
    (new Probe(&deaths))->release();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], id);
}

TEST(RefPtr, OwnershipFollowsTheHolder) {
    int deaths = 0;
    // The count covers the whole process, so it is compared with a starting value.
    long live = Ref::liveObjectCount();
    {
        RefPtr<Probe> a = makeRef<Probe>(&deaths);
        EXPECT_EQ(a->getReferenceCount(), 1u);
        RefPtr<Probe> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // Moving hands over the pointer without touching the count, leaving b empty.
        RefPtr<Probe> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        c = nullptr;
        EXPECT_EQ(a->getReferenceCount(), 1u);
        EXPECT_EQ(Ref::liveObjectCount(), live + 1);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Ref::liveObjectCount(), live);
}

TEST(Ref, ReleaseOfPoolOwnedReferenceIsRefused) {
    int deaths = 0;
    AutoreleasePool pool;
    auto* p = new Probe(&deaths);
    p->autorelease();
    // One reference, one owned by the pool: release sees 1 <= 1, logs and returns.
    p->release();  // a bug in the caller: the pool owns this reference
    EXPECT_EQ(deaths, 0);
    // The pool lowers its own share to 0 before releasing, so this time the release goes through.
    pool.clear();
    EXPECT_EQ(deaths, 1);
}
