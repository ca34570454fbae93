/*
 * Exposes the timed actions to Lua as classes whose static functions forward to the C++ factories.
 * One Registration is shared by all the binders, and each binder lives in its own block, so it is
 * destroyed before the next class is bound. The script interval action alone needs its arguments
 * turned into references first.
 */
#include "host/actions/TimedActionBindings.h"

#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "host/actions/TvAlphaTo.h"
#include "host/actions/TvColorTo.h"
#include "host/actions/TvLuaIntervalAction.h"
#include "host/actions/TvSaturationTo.h"
#include "host/bridge/TvLuaReferences.h"

namespace tavrin {

void registerTimedActionBindings(lua_State* L) {
    using engine::script::AnyValue;
    engine::script::Registration registration(L);
    {
        engine::script::ClassBinder<TvAlphaTo> binder(registration);
        binder.staticFunction("create", [](float duration, float to) { return TvAlphaTo::create(duration, to); });
        binder.staticFunction("actionWithDuration",
                              [](float duration, float to) { return TvAlphaTo::actionWithDuration(duration, to); });
    }
    {
        engine::script::ClassBinder<TvColorTo> binder(registration);
        binder.staticFunction("create", [](float duration, const engine::Color3B& color) {
            return TvColorTo::create(duration, color);
        });
        // Shares its name with the binding above and so forms an overload: create(1, ccc3(1, 2,
        // 3)) takes the first, create(1, 1, 2, 3) this one.
        binder.staticFunction("create", [](float duration, uint8_t r, uint8_t g, uint8_t b) {
            return TvColorTo::create(duration, r, g, b);
        });
    }
    {
        engine::script::ClassBinder<TvSaturationTo> binder(registration);
        binder.staticFunction("create",
                              [](float duration, float to) { return TvSaturationTo::create(duration, to); });
    }
    {
        engine::script::ClassBinder<TvLuaIntervalAction> binder(registration);
        // AnyValue leaves both arguments on the Lua stack, because the pair helper needs the state
        // and their indices to produce the integer target and handler.
        binder.staticFunction("actionWithDuration", [](float duration, AnyValue target, AnyValue function) {
            TvLuaFunctionPair pair = tolua_tv_lua_function_pair(target.L, target.index, function.index);
            return TvLuaIntervalAction::actionWithDuration(duration, pair.target, pair.handler);
        });
    }
}

}  // namespace tavrin
