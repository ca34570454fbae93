/*
 * Creates events whose class matches the payload: none, int, object or text. They come back
 * autoreleased, so code that keeps one beyond the current pool must retain it. An event can also
 * own a script event reference, which it unregisters when destroyed.
 */
#include "events/dispatch/TvEvent.h"

#include "events/touch/TvTouchEvent.h"
#include "host/bridge/TvLuaEngine.h"

namespace tavrin {

namespace {
template <class E, class... A>
TvEvent* makeAutoreleased(A&&... a) {
    E* event = new E(std::forward<A>(a)...);
    event->autorelease();
    return event;
}
}  // namespace

// pTargert is written by the dispatcher before any listener reads it; it
// starts null so that a never dispatched event shows no stale owner.
TvEvent::TvEvent(int type) : eventType(type), pTargert(nullptr) {}

TvEvent::~TvEvent() {
    // An index below 1 means no script event is attached.
    if (luaEventIndex > 0) {
        if (TvLuaEngine* bridge = TvLuaEngine::current()) bridge->unRegisterLuaEvent(luaEventIndex);
    }
}

TvEvent* TvEvent::gerTvEvent(int type) { return makeAutoreleased<TvEvent>(type); }
TvEvent* TvEvent::gerTvEvent(int type, int value) { return makeAutoreleased<TvEventInt>(type, value); }
TvEvent* TvEvent::gerTvEvent(int type, engine::Ref* object) { return makeAutoreleased<TvEventObject>(type, object); }
TvEvent* TvEvent::gerTvEvent(int type, const std::string& value) {
    return makeAutoreleased<TvEventString>(type, value);
}

TvEvent* TvEvent::gerTvEventLuaEvent(int type, int scriptEventRef) {
    TvEvent* event = gerTvEvent(type);
    // From here on the event owns this reference.
    event->luaEventIndex = scriptEventRef;
    return event;
}

// Tests the payload classes one by one; an event that matches none of them gets the plain base
// name.
const char* scriptClassNameOfEvent(const TvEvent* event) {
    if (dynamic_cast<const TvEventInt*>(event)) return "TvEventInt";
    if (dynamic_cast<const TvEventString*>(event)) return "TvEventString";
    if (dynamic_cast<const TvEventObject*>(event)) return "TvEventObject";
    if (dynamic_cast<const TvTouchEvent*>(event)) return "TvTouchEvent";
    return "TvEvent";
}

}  // namespace tavrin
