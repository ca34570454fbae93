#pragma once
// The per-object dispatcher registry, `eventDispatcherMap`: engine object
// id -> the dispatcher attached to that object. An entry owns one
// reference to its dispatcher. When an engine object is destroyed, its
// entry (if any) is erased and the dispatcher released, so the dispatcher
// can tell that its owner is gone.
//
// The same destruction hook also retires native listeners whose target
// object dies while still registered, so that no dispatch ever calls a
// member function on a destroyed object.

#include <cstdint>
#include <map>

namespace engine {
class Ref;
}

namespace tavrin {

class ITvEventDispatcher;
struct EventListenerNode;

// The map itself (main thread; the destruction hook takes the same lock).
std::map<uint32_t, ITvEventDispatcher*>& eventDispatcherMap();

// Whether the registry has a dispatcher for the object.
bool isHaveEventDispatcher(const engine::Ref* object);

namespace registry {
// The dispatcher registered for `id`, or null. Not counted.
ITvEventDispatcher* find(uint32_t id);
// Registers `dispatcher` under `id`, taking over the caller's reference.
// False (nothing taken) when the id already has one.
bool insert(uint32_t id, ITvEventDispatcher* dispatcher);
// Native listener bookkeeping by target object id.
void watchTarget(EventListenerNode* node);
void unwatchTarget(EventListenerNode* node);
}  // namespace registry

}  // namespace tavrin
