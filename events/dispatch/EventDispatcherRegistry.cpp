#include "events/dispatch/EventDispatcherRegistry.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "events/dispatch/EventListenerNode.h"
#include "events/dispatch/TvBaseEventDispatcher.h"

namespace tavrin {

namespace {

struct Registry {
    // Objects are destroyed on worker threads too (network results); the
    // hook runs there, so every access goes through this lock. Nothing is
    // called while it is held: a release may destroy more objects.
    std::mutex mutex;
    std::map<uint32_t, ITvEventDispatcher*> dispatchers;
    // One target may listen on thousands of dispatchers (a controller on
    // every cell): removal must not be linear in that.
    std::unordered_map<uint32_t, std::unordered_set<EventListenerNode*>> targets;
    int hookKey = 0;
};

void onObjectDestroyed(engine::Ref* object, uint32_t id);

Registry& reg() {
    static Registry* r = [] {
        auto* created = new Registry();  // lives for the process
        created->hookKey = engine::Ref::addDestructionHook(&onObjectDestroyed);
        return created;
    }();
    return *r;
}

void onObjectDestroyed(engine::Ref*, uint32_t id) {
    Registry& r = reg();
    std::unordered_set<EventListenerNode*> orphans;
    ITvEventDispatcher* dispatcher = nullptr;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (!r.targets.empty()) {
            auto t = r.targets.find(id);
            if (t != r.targets.end()) {
                orphans.swap(t->second);
                r.targets.erase(t);
            }
        }
        auto d = r.dispatchers.find(id);
        if (d != r.dispatchers.end()) {
            dispatcher = d->second;
            r.dispatchers.erase(d);
        }
    }
    for (EventListenerNode* node : orphans) {
        node->targetGone = true;
        static_cast<TvBaseEventDispatcher*>(node->dispatcher)->retireListener(node);
    }
    if (dispatcher) dispatcher->release();
}

}  // namespace

std::map<uint32_t, ITvEventDispatcher*>& eventDispatcherMap() { return reg().dispatchers; }

bool isHaveEventDispatcher(const engine::Ref* object) {
    return object && registry::find(object->getObjectId()) != nullptr;
}

namespace registry {

ITvEventDispatcher* find(uint32_t id) {
    Registry& r = reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.dispatchers.find(id);
    return it == r.dispatchers.end() ? nullptr : it->second;
}

bool insert(uint32_t id, ITvEventDispatcher* dispatcher) {
    Registry& r = reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.dispatchers.emplace(id, dispatcher).second;
}

void watchTarget(EventListenerNode* node) {
    Registry& r = reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.targets[node->targetId].insert(node);
}

void unwatchTarget(EventListenerNode* node) {
    if (node->targetGone) return;  // the hook already took it out
    Registry& r = reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.targets.find(node->targetId);
    if (it == r.targets.end()) return;
    it->second.erase(node);
    if (it->second.empty()) r.targets.erase(it);
}

}  // namespace registry
}  // namespace tavrin
