#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
std::atomic<uint32_t> g_nextObjectId{1};
std::atomic<long> g_liveObjects{0};

// Hooks change rarely and run on every destruction: destructors take the
// current list (one counted pointer) and changes publish a new one.
using HookList = std::vector<std::pair<int, DestructionHook>>;

struct HookTable {
    std::mutex mutex;
    std::shared_ptr<const HookList> hooks = std::make_shared<const HookList>();
    int nextKey = 1;
};

HookTable& hookTable() {
    static HookTable* table = new HookTable();  // outlives every static object
    return *table;
}
}  // namespace

Ref::Ref() : m_objectId(g_nextObjectId.fetch_add(1)) { ++g_liveObjects; }

Ref::~Ref() {
    HookTable& table = hookTable();
    std::shared_ptr<const HookList> hooks;
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        hooks = table.hooks;
    }
    for (const auto& entry : *hooks) entry.second(this, m_objectId);
    --g_liveObjects;
}

void Ref::retain() {
    assert(m_referenceCount > 0);
    ++m_referenceCount;
}

void Ref::release() {
    if (m_referenceCount == 0) {
        log("engine: release of an object without references (id %u)", m_objectId);
        return;
    }
    if (m_referenceCount <= m_autoreleaseCount) {
        // The last references belong to a pool; a release here would leave
        // the pool with a dangling pointer.
        log("engine: release of a reference owned by the autorelease pool (id %u)", m_objectId);
        return;
    }
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

int Ref::addDestructionHook(DestructionHook hook) {
    HookTable& table = hookTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    int key = table.nextKey++;
    auto next = std::make_shared<HookList>(*table.hooks);
    next->emplace_back(key, std::move(hook));
    table.hooks = std::move(next);
    return key;
}

void Ref::removeDestructionHook(int key) {
    HookTable& table = hookTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto next = std::make_shared<HookList>(*table.hooks);
    next->erase(std::remove_if(next->begin(), next->end(), [key](const auto& e) { return e.first == key; }),
                next->end());
    table.hooks = std::move(next);
}

long Ref::liveObjectCount() { return g_liveObjects.load(); }

}  // namespace engine
