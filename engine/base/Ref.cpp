#include "engine/base/Ref.h"

#include <atomic>
#include <cassert>
#include <map>
#include <mutex>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
std::atomic<uint32_t> g_nextObjectId{1};
std::atomic<long> g_liveObjects{0};

struct HookTable {
    std::mutex mutex;
    std::map<int, DestructionHook> hooks;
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
    std::map<int, DestructionHook> hooks;
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        if (!table.hooks.empty()) hooks = table.hooks;
    }
    for (auto& entry : hooks) entry.second(this, m_objectId);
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
    table.hooks.emplace(key, std::move(hook));
    return key;
}

void Ref::removeDestructionHook(int key) {
    HookTable& table = hookTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.hooks.erase(key);
}

long Ref::liveObjectCount() { return g_liveObjects.load(); }

}  // namespace engine
