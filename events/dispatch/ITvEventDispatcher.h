#pragma once
// What every event dispatcher offers.

#include "engine/base/Ref.h"
#include "events/dispatch/EventSelector.h"

namespace tavrin {

class TvEvent;

class ITvEventDispatcher : public engine::Ref {
public:
    // True when the event's listener list was walked (see
    // TvBaseEventDispatcher for the exact rule).
    virtual bool dispatchEvent(TvEvent* event) = 0;
    virtual bool hasEventListener(int type) = 0;
    virtual void addEventListener(int type, engine::Ref* target, SEL_TvEventHandler selector, int priority,
                                  int scriptHandler) = 0;
    virtual void removeEventListener(int type, engine::Ref* target, SEL_TvEventHandler selector,
                                     int scriptHandler) = 0;
    virtual void addEventListenerScript(int type, int scriptTarget, int scriptHandler, int priority) = 0;
    virtual void removeEventListenerScript(int type, int scriptTarget, int scriptHandler) = 0;

    CORVEL_SCRIPT_OBJECT("ITvEventDispatcher", engine::Ref);
};

}  // namespace tavrin
