#pragma once
// One listener of one event type on one dispatcher.

#include <cstdint>

#include "events/dispatch/EventSelector.h"

namespace tavrin {

class ITvEventDispatcher;

struct EventListenerNode {
    enum State { kIdle = 1, kDispatching = 2, kRemovedWhileDispatching = 3 };

    EventListenerNode(int priority, SEL_TvEventHandler selector, engine::Ref* target, int scriptHandler);
    // Releases the script references of a script listener.
    ~EventListenerNode();
    EventListenerNode(const EventListenerNode&) = delete;
    EventListenerNode& operator=(const EventListenerNode&) = delete;

    // Same target, selector and script handler (priority and state aside).
    bool sameListener(engine::Ref* otherTarget, SEL_TvEventHandler otherSelector, int otherScriptHandler) const {
        return target == otherTarget && selector == otherSelector && scriptHandler == otherScriptHandler;
    }
    bool operator<(const EventListenerNode& other) const { return priority < other.priority; }
    bool isScriptListener() const { return scriptHandler > 0; }
    // The script target reference kept in the target slot.
    int scriptTarget() const { return static_cast<int>(reinterpret_cast<intptr_t>(target)); }

    int priority;
    SEL_TvEventHandler selector;
    engine::Ref* target;  // not counted; for script listeners the target reference
    int listenerState = kIdle;
    int scriptHandler;  // 0 for native listeners

    // Dispatches running over this node right now (a listener can raise
    // the same event again on the same dispatcher).
    int dispatchDepth = 0;
    // Native listeners: the target was destroyed, it is never called again.
    bool targetGone = false;
    ITvEventDispatcher* dispatcher = nullptr;  // the one holding the node
    int type = 0;
    uint32_t targetId = 0;  // native listeners: the target's object id
};

// Script target reference <-> target slot.
inline engine::Ref* scriptTargetSlot(int scriptTarget) {
    return reinterpret_cast<engine::Ref*>(static_cast<intptr_t>(scriptTarget));
}

}  // namespace tavrin
