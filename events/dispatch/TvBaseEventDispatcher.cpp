/*
 * Keeps one priority-ordered listener list per event type and calls the listeners when an event is
 * dispatched. Native and script listeners share one node type: a script listener has a handler
 * above 0 and stores its target reference in the pointer slot. Removal unlinks a node immediately,
 * but deletion goes through discard, which waits until no dispatch is using the node. Script
 * references passed to an add belong to the dispatcher, which releases them when the listener is
 * rejected or freed.
 */
#include "events/dispatch/TvBaseEventDispatcher.h"

#include <vector>

#include "events/dispatch/EventDispatcherRegistry.h"
#include "events/dispatch/TvEvent.h"
#include "host/bridge/TvLuaEngine.h"

namespace tavrin {

namespace {
void releaseScriptPair(int scriptTarget, int scriptHandler) {
    // Native adds also come through here, with handler 0 and a real object pointer cast to int, so
    // nothing may be released for them.
    if (scriptHandler <= 0) return;
    if (TvLuaEngine* bridge = TvLuaEngine::current()) {
        bridge->unRegisterTvFunctionTarget(scriptTarget);
        bridge->unRegisterTvFunction(scriptHandler);
    }
}

// Snapshot storage: most lists are short, so no allocation for them.
class Snapshot {
public:
    // Up to 16 pointers use the inline array; 17 or more go to the vector. Inline slots start
    // unset and must be written before they are read.
    explicit Snapshot(size_t n) : m_size(n) {
        if (n > kInline) {
            m_heap.resize(n);
            m_data = m_heap.data();
        } else {
            m_data = m_inline;
        }
    }
    EventListenerNode*& operator[](size_t i) { return m_data[i]; }
    size_t size() const { return m_size; }

private:
    static constexpr size_t kInline = 16;
    EventListenerNode* m_inline[kInline];
    std::vector<EventListenerNode*> m_heap;
    EventListenerNode** m_data;
    size_t m_size;
};
}  // namespace

TvBaseEventDispatcher* TvBaseEventDispatcher::instance() {
    static TvBaseEventDispatcher* shared = new TvBaseEventDispatcher();
    return shared;
}

TvBaseEventDispatcher* TvBaseEventDispatcher::getNewOne() {
    auto* dispatcher = new TvBaseEventDispatcher();
    dispatcher->autorelease();
    return dispatcher;
}

TvBaseEventDispatcher::TvBaseEventDispatcher() : TvBaseEventDispatcher(nullptr) {}

// An ownerless dispatcher stores its own id as the owner id, which isDelegateTargetDead takes to
// mean always alive.
TvBaseEventDispatcher::TvBaseEventDispatcher(engine::Ref* owner)
    : m_pOwner(owner ? owner : this), m_nOwnerId(owner ? owner->getObjectId() : getObjectId()) {}

TvBaseEventDispatcher::~TvBaseEventDispatcher() { removeAllListeners(); }

// Looks the owner up by id and never follows the owner pointer, which may already dangle. An
// attached dispatcher also counts as dead until it is in the registry.
bool TvBaseEventDispatcher::isDelegateTargetDead() {
    if (m_nOwnerId == getObjectId()) return false;
    return registry::find(m_nOwnerId) == nullptr;
}

void TvBaseEventDispatcher::discard(EventListenerNode* node) {
    if (node->dispatchDepth > 0) {
        node->listenerState = EventListenerNode::kRemovedWhileDispatching;
        return;
    }
    // Runs only when the node is really freed: one deferred by a dispatch stays watched, so the
    // destruction hook can still mark its target as gone.
    if (!node->isScriptListener() && node->target) registry::unwatchTarget(node);
    delete node;
}

void TvBaseEventDispatcher::addEventListener(int type, engine::Ref* target, SEL_TvEventHandler selector,
                                             int priority, int scriptHandler) {
    if (isDelegateTargetDead()) {
        // The references were handed over to this dispatcher: give them back
        // rather than leave them registered for ever.
        releaseScriptPair(static_cast<int>(reinterpret_cast<intptr_t>(target)), scriptHandler);
        return;
    }
    ListenerList& list = m_mListeners[type];
    auto insertBefore = list.end();
    bool found = false;
    for (auto it = list.begin(); it != list.end(); ++it) {
        EventListenerNode* node = *it;
        // A match keeps the existing node and its old priority, even if this call gives another
        // one.
        if (node->sameListener(target, selector, scriptHandler)) {
            found = true;
            break;
        }
        // Remembers the first larger priority but keeps scanning for a duplicate. With 0, 5, 5, 10
        // in the list, a new 5 goes before the 10.
        if (insertBefore == list.end() && node->priority > priority) insertBefore = it;
    }
    if (found) {
        releaseScriptPair(static_cast<int>(reinterpret_cast<intptr_t>(target)), scriptHandler);
        return;
    }
    auto* node = new EventListenerNode(priority, selector, target, scriptHandler);
    node->dispatcher = this;
    node->type = type;
    // Only a native target is a real object with an id; a script target is just a number in the
    // slot.
    if (!node->isScriptListener() && target) {
        node->targetId = target->getObjectId();
        registry::watchTarget(node);
    }
    list.insert(insertBefore, node);
}

void TvBaseEventDispatcher::removeEventListener(int type, engine::Ref* target, SEL_TvEventHandler selector,
                                                int scriptHandler) {
    if (isDelegateTargetDead()) return;
    auto entry = m_mListeners.find(type);
    if (entry == m_mListeners.end()) return;
    ListenerList& list = entry->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        EventListenerNode* node = *it;
        if (!node->sameListener(target, selector, scriptHandler)) continue;
        list.erase(it);
        discard(node);
        return;
    }
}

void TvBaseEventDispatcher::addEventListenerScript(int type, int scriptTarget, int scriptHandler, int priority) {
    // Without a function there is nothing to call, and the target slot
    // must never be read as an object.
    if (scriptHandler <= 0) {
        if (TvLuaEngine* bridge = TvLuaEngine::current()) bridge->unRegisterTvFunctionTarget(scriptTarget);
        return;
    }
    addEventListener(type, scriptTargetSlot(scriptTarget), nullptr, priority, scriptHandler);
}

void TvBaseEventDispatcher::removeEventListenerScript(int type, int scriptTarget, int scriptHandler) {
    if (scriptHandler <= 0) {
        if (TvLuaEngine* bridge = TvLuaEngine::current()) bridge->unRegisterTvFunctionTarget(scriptTarget);
        return;
    }
    removeEventListener(type, scriptTargetSlot(scriptTarget), nullptr, scriptHandler);
    // This pair is separate from the references the removed node gives back in its destructor, so
    // it is released whether or not a listener matched.
    releaseScriptPair(scriptTarget, scriptHandler);
}

void TvBaseEventDispatcher::retireListener(EventListenerNode* node) {
    auto entry = m_mListeners.find(node->type);
    // Removes nothing if the node was already unlinked during a dispatch; discard then only marks
    // it again.
    if (entry != m_mListeners.end()) entry->second.remove(node);
    discard(node);
}

void TvBaseEventDispatcher::removeAllListeners() {
    std::map<int, ListenerList> listeners;
    // The map is emptied before any node is freed, so the dispatcher already reports no listeners
    // by then.
    listeners.swap(m_mListeners);
    for (auto& entry : listeners) {
        for (EventListenerNode* node : entry.second) discard(node);
    }
}

bool TvBaseEventDispatcher::hasEventListener(int type) {
    auto entry = m_mListeners.find(type);
    return entry != m_mListeners.end() && !entry->second.empty();
}

bool TvBaseEventDispatcher::dispatchEvent(TvEvent* event) {
    if (!event || isDelegateTargetDead()) return false;
    auto entry = m_mListeners.find(event->eventType);
    if (entry == m_mListeners.end()) return false;
    event->pTargert = m_pOwner;
    const ListenerList& list = entry->second;
    if (list.empty()) return false;

    // A listener may release the last reference to this dispatcher (by
    // destroying its owner, say); it must outlive the loop below.
    retain();
    event->retain();
    Snapshot snapshot(list.size());
    size_t n = 0;
    for (EventListenerNode* node : list) {
        snapshot[n++] = node;
        node->listenerState = EventListenerNode::kDispatching;
        // Counts nested dispatches. If a listener raises the same type again, the depth goes 1, 2,
        // 1, and only the outer loop's drop to 0 may free the node or reset its state.
        ++node->dispatchDepth;
    }
    for (size_t i = 0; i < n; ++i) {
        EventListenerNode* node = snapshot[i];
        const bool live = node->listenerState != EventListenerNode::kRemovedWhileDispatching && !node->targetGone;
        // A stopped event skips the remaining calls, but the loop goes on because every node in
        // the snapshot still needs its depth taken back down.
        if (live && !event->isStopImmediatePropagation) {
            if (node->scriptHandler == 0) {
                if (node->target && node->selector) (node->target->*node->selector)(event);
            } else if (node->scriptHandler > 0) {
                if (TvLuaEngine* bridge = TvLuaEngine::current()) {
                    if (event->luaEventIndex < 1) {
                        bridge->executeTvFunctionWithTvEvent(node->scriptTarget(), node->scriptHandler, event,
                                                             scriptClassNameOfEvent(event));
                    } else {
                        bridge->executeTvFunctionWithLuaEvent(node->scriptTarget(), node->scriptHandler,
                                                              event->luaEventIndex);
                    }
                }
            }
        }
        if (--node->dispatchDepth == 0) {
            if (node->listenerState == EventListenerNode::kRemovedWhileDispatching) {
                discard(node);
            } else {
                node->listenerState = EventListenerNode::kIdle;
            }
        }
    }
    event->release();
    // Comes last because it may delete this dispatcher.
    release();
    return true;
}

}  // namespace tavrin
