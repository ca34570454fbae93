/*
 * Makes the scheduler and the pair-calling action available to Lua. One registration on the state
 * serves two class binders, each in its own block so that the first is destroyed before the second
 * is made. The bound lambdas turn script arguments into what the native classes take.
 */
#include "host/bridge/BridgeBindings.h"

#include <optional>

#include "engine/script/Binding.h"
#include "host/bridge/TvLuaReferences.h"

namespace tavrin {

void registerBridgeBindings(lua_State* L) {
    using engine::script::AnyValue;
    using engine::script::ScriptFunction;
    engine::script::Registration registration(L);
    {
        engine::script::ClassBinder<TvScheduler> binder(registration);
        binder.staticFunction("sharedTvScheduler", [] { return TvScheduler::sharedTvScheduler(); });
        binder.method("scheduleScriptFunc",
                      [](TvScheduler* self, ScriptFunction function, int interval, bool repeat,
                         std::optional<bool> skipMissed) {
                          // A script that leaves out skipMissed arrives here with an empty
                          // optional, which counts as false.
                          return self->scheduleScriptFunc(function.take().detach(), interval, repeat,
                                                          skipMissed.value_or(false));
                      });
        binder.method("unscheduleScriptEntry", [](TvScheduler* self, int id) { self->unscheduleScriptEntry(id); });
        binder.method("unscheduleAll", [](TvScheduler* self) { self->unscheduleAll(); });
    }
    {
        engine::script::ClassBinder<TvCalLuaFunc> binder(registration);
        auto create = [](AnyValue target, AnyValue function) {
            // The action stores a pair of integers, so both stack values are turned into
            // references before create is called.
            TvLuaFunctionPair pair = tolua_tv_lua_function_pair(target.L, target.index, function.index);
            return TvCalLuaFunc::create(pair.target, pair.handler);
        };
        binder.staticFunction("create", create);
        binder.staticFunction("actionWithLuaFunc", create);
    }
}

}  // namespace tavrin
