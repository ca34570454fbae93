#include "engine/base/Profiler.h"

#include <forward_list>
#include <mutex>

namespace engine {
namespace profile {

namespace detail {
std::atomic<const Hooks*> installedHooks{nullptr};
}  // namespace detail

void setProfilerHooks(Hook begin, Hook end) {
    if (!begin || !end) {
        detail::installedHooks.store(nullptr, std::memory_order_release);
        return;
    }
    // Never freed: a record running on another thread may still hold a
    // pair. An overlay installs few distinct pairs, and each is kept once.
    static std::mutex mutex;
    static std::forward_list<Hooks> pairs;
    std::lock_guard<std::mutex> lock(mutex);
    const Hooks* chosen = nullptr;
    for (const Hooks& pair : pairs) {
        if (pair.begin == begin && pair.end == end) chosen = &pair;
    }
    if (!chosen) {
        pairs.push_front(Hooks{begin, end});
        chosen = &pairs.front();
    }
    detail::installedHooks.store(chosen, std::memory_order_release);
}

}  // namespace profile
}  // namespace engine
