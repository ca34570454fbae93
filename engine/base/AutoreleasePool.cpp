#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace engine {

namespace {
// Pools belong to the rendering thread; scripts and the frame loop share
// them. The base pool is created on first use and never destroyed.
thread_local std::vector<AutoreleasePool*> t_pools;
}  // namespace

AutoreleasePool::AutoreleasePool() { t_pools.push_back(this); }

AutoreleasePool::~AutoreleasePool() {
    clear();
    auto it = std::find(t_pools.begin(), t_pools.end(), this);
    if (it != t_pools.end()) t_pools.erase(it);
}

AutoreleasePool& AutoreleasePool::base() {
    static thread_local AutoreleasePool* basePool = nullptr;
    if (!basePool) {
        basePool = new AutoreleasePool();
        // Keep it at the bottom of this thread's stack.
        t_pools.pop_back();
        t_pools.insert(t_pools.begin(), basePool);
    }
    return *basePool;
}

AutoreleasePool& AutoreleasePool::current() {
    if (t_pools.empty()) return base();
    return *t_pools.back();
}

void AutoreleasePool::addObject(Ref* object) {
    if (!object) return;
    ++object->m_autoreleaseCount;
    m_objects.push_back(object);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

void AutoreleasePool::clear() {
    if (m_objects.empty()) return;
    std::vector<Ref*> draining;
    draining.swap(m_objects);
    bool previous = m_clearing;
    m_clearing = true;
    for (Ref* object : draining) {
        --object->m_autoreleaseCount;
        object->release();
    }
    m_clearing = previous;
}

}  // namespace engine
