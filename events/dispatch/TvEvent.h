#pragma once
// Event objects handed to listeners. An event carries its type, the owner
// of the dispatcher currently dispatching it, an optional script-side event
// table, and three stop flags.

#include <string>

#include "engine/base/Ref.h"

namespace tavrin {

class TvEvent : public engine::Ref {
public:
    // Autoreleased events of each payload class.
    static TvEvent* gerTvEvent(int type);
    static TvEvent* gerTvEvent(int type, int value);
    static TvEvent* gerTvEvent(int type, engine::Ref* object);
    static TvEvent* gerTvEvent(int type, const std::string& value);
    // As gerTvEvent(type), owning the script event reference from now on.
    static TvEvent* gerTvEventLuaEvent(int type, int scriptEventRef);

    explicit TvEvent(int type);
    ~TvEvent() override;
    CORVEL_SCRIPT_OBJECT("TvEvent", engine::Ref);

    // Scripts read this flag; native code never does.
    void stopAnotherEvent() { isStopAnotherEvent = true; }
    // Ends a chain of dispatchers (the routers read it).
    void stopstopPropagation() { isStopstopPropagation = true; }
    // The current dispatcher calls no further listener; also ends the chain.
    void stopImmediatePropagation() {
        isStopImmediatePropagation = true;
        isStopstopPropagation = true;
    }

    // Names as the scripts see them.
    int eventType;
    engine::Ref* pTargert;  // the dispatcher's owner, set at every dispatch; not counted
    int luaEventIndex = 0;  // script event reference, 0 for none
    bool isStopAnotherEvent = false;
    bool isStopstopPropagation = false;
    bool isStopImmediatePropagation = false;
};

class TvEventInt : public TvEvent {
public:
    TvEventInt(int type, int v) : TvEvent(type), value(v) {}
    CORVEL_SCRIPT_OBJECT("TvEventInt", TvEvent);
    int value;
};

class TvEventString : public TvEvent {
public:
    TvEventString(int type, std::string v) : TvEvent(type), value(std::move(v)) {}
    CORVEL_SCRIPT_OBJECT("TvEventString", TvEvent);
    std::string value;
};

// The object is not kept alive by the event.
class TvEventObject : public TvEvent {
public:
    TvEventObject(int type, engine::Ref* v) : TvEvent(type), value(v) {}
    CORVEL_SCRIPT_OBJECT("TvEventObject", TvEvent);
    engine::Ref* value;
};

// Class name the scripts see for `event`, chosen from its dynamic class.
const char* scriptClassNameOfEvent(const TvEvent* event);

}  // namespace tavrin
