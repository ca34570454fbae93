/*
 * Exposes the event classes, the dispatcher interface, the concrete dispatcher and the per-object
 * centre to Lua, with one ClassBinder block per class on a shared Registration. Plain calls
 * forward straight to the C++ method. The script-specific work is turning Lua values into integer
 * references for script events, targets and functions, which then belong to the event or
 * dispatcher that receives them.
 */
#include "events/dispatch/DispatchBindings.h"

#include <string>

#include "engine/script/Binding.h"
#include "events/EventScriptTypes.h"
#include "host/bridge/TvLuaReferences.h"

namespace tavrin {

using engine::script::AnyValue;
using engine::script::ClassBinder;
using engine::script::Nullable;
using engine::script::Registration;

void registerDispatchBindings(lua_State* L) {
    Registration reg(L);
    {
        ClassBinder<TvEvent> b(reg);
        // Later registrations are tried first, and a number passes a string
        // check: the text form goes first so numbers make a TvEventInt.
        b.staticFunction("gerTvEvent", [](int type, const std::string& v) { return TvEvent::gerTvEvent(type, v); });
        b.staticFunction("gerTvEvent", [](int type, engine::Ref* o) { return TvEvent::gerTvEvent(type, o); });
        b.staticFunction("gerTvEvent", [](int type, int v) { return TvEvent::gerTvEvent(type, v); });
        b.staticFunction("gerTvEvent", [](int type) { return TvEvent::gerTvEvent(type); });
        // tolua_tv_lua_event turns the value into a reference that the new event keeps in
        // luaEventIndex and unregisters in its destructor when it is above 0.
        b.staticFunction("gerTvEventLuaEvent", [](int type, AnyValue table) {
            return TvEvent::gerTvEventLuaEvent(type, tolua_tv_lua_event(table.L, table.index));
        });
        b.method("stopAnotherEvent", [](TvEvent* e) { e->stopAnotherEvent(); });
        b.method("stopstopPropagation", [](TvEvent* e) { e->stopstopPropagation(); });
        b.method("stopImmediatePropagation", [](TvEvent* e) { e->stopImmediatePropagation(); });
        b.field<int, &TvEvent::eventType>("eventType");
        b.field<engine::Ref*, &TvEvent::pTargert>("pTargert");
        // Below 1, script listeners receive the event object itself; from 1 up they receive the
        // script event this index refers to.
        b.field<int, &TvEvent::luaEventIndex>("luaEventIndex");
        b.field<bool, &TvEvent::isStopAnotherEvent>("isStopAnotherEvent");
        b.field<bool, &TvEvent::isStopstopPropagation>("isStopstopPropagation");
        b.field<bool, &TvEvent::isStopImmediatePropagation>("isStopImmediatePropagation");
    }
    {
        ClassBinder<TvEventInt> b(reg);
        b.field<int, &TvEventInt::value>("value");
    }
    {
        ClassBinder<TvEventString> b(reg);
        b.field<std::string, &TvEventString::value>("value");
    }
    {
        ClassBinder<TvEventObject> b(reg);
        b.method("getValue", [](TvEventObject* e) { return e->value; });
    }
    {
        ClassBinder<ITvEventDispatcher> b(reg);
        b.method("dispatchEvent", [](ITvEventDispatcher* d, TvEvent* e) { return d->dispatchEvent(e); });
        b.method("hasEventListener", [](ITvEventDispatcher* d, int type) { return d->hasEventListener(type); });
        // An omitted priority becomes 0, so with listeners at 0 and 5 the new one runs between
        // them.
        b.method("addEventListenerScript", [](ITvEventDispatcher* d, int type, AnyValue target, AnyValue function,
                                              std::optional<int> priority) {
            // Both references pass to the dispatcher, which gives them back at once if the
            // listener is a duplicate.
            TvLuaFunctionPair pair = tolua_tv_lua_function_pair(target.L, target.index, function.index);
            d->addEventListenerScript(type, pair.target, pair.handler, priority.value_or(0));
        });
        b.method("removeEventListenerScript",
                 [](ITvEventDispatcher* d, int type, AnyValue target, AnyValue function) {
                     // Removal compares these numbers, so a listener is found only when the pair
                     // equals the one stored at add time. The dispatcher also gives back the pair
                     // made here.
                     TvLuaFunctionPair pair = tolua_tv_lua_function_pair(target.L, target.index, function.index);
                     d->removeEventListenerScript(type, pair.target, pair.handler);
                 });
    }
    {
        ClassBinder<TvBaseEventDispatcher> b(reg);
        b.staticFunction("instance", [] { return TvBaseEventDispatcher::instance(); });
        // Returns the same shared object as instance, so a listener added through one is reached
        // through the other.
        b.staticFunction("eventContextDispatcher", [] { return TvBaseEventDispatcher::eventContextDispatcher(); });
        // The new dispatcher is autoreleased, so it must be retained to outlive the current pool.
        b.staticFunction("getNewOne", [] { return TvBaseEventDispatcher::getNewOne(); });
        b.method("removeAllListeners", [](TvBaseEventDispatcher* d) { d->removeAllListeners(); });
        b.method("isDelegateTargetDead", [](TvBaseEventDispatcher* d) { return d->isDelegateTargetDead(); });
    }
    {
        ClassBinder<TvObjectEventDispathcerCenter> b(reg);
        b.staticFunction("instance", [] { return TvObjectEventDispathcerCenter::instance(); });
        // The object is passed on without a null check here, so the centre's methods decide what
        // null means.
        b.method("haveEventDispatcherByNode", [](TvObjectEventDispathcerCenter* c, Nullable<engine::Ref> o) {
            return c->haveEventDispatcherByNode(o);
        });
        b.method("createOrGetEventDispatcherByNode", [](TvObjectEventDispathcerCenter* c, Nullable<engine::Ref> o) {
            return c->createOrGetEventDispatcherByNode(o);
        });
        b.method("getEventDispatcherByNode", [](TvObjectEventDispathcerCenter* c, Nullable<engine::Ref> o) {
            return c->getEventDispatcherByNode(o);
        });
    }
}

}  // namespace tavrin
