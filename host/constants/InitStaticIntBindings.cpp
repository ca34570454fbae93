/*
 * Offers the event number lookup to Lua; since the lookup registers unknown names, a script adds a
 * name just by asking for it.
 */
#include "host/constants/InitStaticIntBindings.h"

#include "engine/script/Binding.h"

namespace tavrin {

void registerInitStaticIntBindings(lua_State* L) {
    engine::script::Registration registration(L);
    engine::script::ClassBinder<InitStaticInt> binder(registration);
    binder.staticFunction("getEventTypeFromStr",
                          [](const std::string& name) { return InitStaticInt::getEventTypeFromStr(name); });
}

}  // namespace tavrin
