#pragma once
// The event dispatcher: listeners per event type, called in ascending
// priority (ties in order of addition).
//
// A dispatcher belongs to an owner object. One made without an owner is its
// own owner and always alive; one attached to an object through the
// registry becomes inert (adds, removes and dispatches do nothing) once
// that object is destroyed.
//
// During a dispatch the listeners run over a snapshot of the list:
// - a listener added meanwhile runs from the next dispatch on;
// - a listener removed meanwhile is unlinked at once, not called for the
//   rest of this dispatch, and freed when the dispatch has passed it;
// - removeAllListeners defers freeing the listeners the dispatch still
//   reaches, and a dispatcher released by one of its listeners lives until
//   the dispatch returns;
// - a native listener whose target object was destroyed is never called.

#include <cstdint>
#include <list>
#include <map>

#include "events/dispatch/EventListenerNode.h"
#include "events/dispatch/ITvEventDispatcher.h"

namespace tavrin {

class TvBaseEventDispatcher : public ITvEventDispatcher {
public:
    // The process-wide dispatcher (application lifecycle events); created
    // on first use and never released.
    static TvBaseEventDispatcher* instance();
    static TvBaseEventDispatcher* eventContextDispatcher() { return instance(); }
    // A new ownerless dispatcher, autoreleased.
    static TvBaseEventDispatcher* getNewOne();

    TvBaseEventDispatcher();
    // Owned by `owner` (null: by itself). Used by the dispatcher centre.
    explicit TvBaseEventDispatcher(engine::Ref* owner);
    ~TvBaseEventDispatcher() override;
    CORVEL_SCRIPT_OBJECT("TvBaseEventDispatcher", ITvEventDispatcher);

    bool dispatchEvent(TvEvent* event) override;
    bool hasEventListener(int type) override;
    void addEventListener(int type, engine::Ref* target, SEL_TvEventHandler selector, int priority,
                          int scriptHandler = 0) override;
    void removeEventListener(int type, engine::Ref* target, SEL_TvEventHandler selector,
                             int scriptHandler = 0) override;
    void addEventListenerScript(int type, int scriptTarget, int scriptHandler, int priority) override;
    void removeEventListenerScript(int type, int scriptTarget, int scriptHandler) override;

    void removeAllListeners();
    bool isDelegateTargetDead();

    engine::Ref* getOwner() const { return m_pOwner; }
    uint32_t getOwnerId() const { return m_nOwnerId; }

    // Registry use: the target of `node` died; unlink it and free it (now,
    // or when the running dispatch has passed it).
    void retireListener(EventListenerNode* node);

private:
    using ListenerList = std::list<EventListenerNode*>;
    // Frees the node now, or marks it for the running dispatch to free.
    void discard(EventListenerNode* node);

    std::map<int, ListenerList> m_mListeners;
    engine::Ref* m_pOwner;  // not counted
    uint32_t m_nOwnerId;
};

}  // namespace tavrin
