/*
 * Exposes the button and its helpers to Lua. Calls go straight to the native methods through small
 * lambdas, so the rules on status and touch are those of TvBaseButton itself. Script callbacks
 * arrive as a function and a target, which are turned into a pair of integer references before the
 * native side stores them. The press block and the current button are class-wide, so they are
 * bound as static functions and affect all buttons.
 */
#include "controls/button/ButtonBindings.h"

#include <string>

#include "controls/button/TvBaseButton.h"
#include "controls/button/TvButtonLuaHelper.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "events/EventScriptTypes.h"
#include "events/dispatch/TvEvent.h"
#include "host/bridge/TvLuaReferences.h"

namespace tavrin {

using engine::script::AnyValue;
using engine::script::ClassBinder;
using engine::script::Nullable;
using engine::script::Owned;
using engine::script::Registration;

void registerButtonBindings(lua_State* L) {
    Registration reg(L);
    { ClassBinder<TvButtonBaseHelper> b(reg); }
    {
        ClassBinder<TvButtonLuaHelper> b(reg);
        b.staticFunction("create", [] { return TvButtonLuaHelper::create(); });
        // (function, target); the other order is taken too.
        b.method("setButtonStatusCall", [](TvButtonLuaHelper* h, AnyValue function, AnyValue target) {
            // AnyValue carries a stack position rather than a converted value, so the helper can
            // look at both arguments and tell which is the function. It is given the target's
            // position first, the reverse of the usual script order.
            TvLuaFunctionPair pair = tolua_tv_lua_function_pair_any_order(function.L, target.index, function.index);
            h->setButtonStatusCall(pair.handler, pair.target);
        });
    }
    {
        ClassBinder<TvBaseButton> b(reg);
        // Two names for the same factory, each with an overload for a symbol id and one for a
        // symbol name. These buttons come back with init() already called.
        for (const char* name : {"create", "node"}) {
            b.staticFunction(name, [](int symbolId) { return TvBaseButton::create(symbolId); });
            b.staticFunction(name, [](const std::string& symbol) { return TvBaseButton::create(symbol); });
        }
        // Made without init: the script calls init().
        auto byId = [](int symbolId) { return Owned<TvBaseButton>{new TvBaseButton(symbolId)}; };
        // Wrapped in Owned because the object comes straight from `new` and nothing has
        // autoreleased it, unlike the result of create().
        auto byName = [](const std::string& symbol) { return Owned<TvBaseButton>{new TvBaseButton(symbol)}; };
        for (const char* name : {"new", "new_local", ".call"}) {
            b.staticFunction(name, byId);
            b.staticFunction(name, byName);
        }
        // Returns the result, so a script that made the button with `new` can tell whether the
        // set-up worked.
        b.method("init", [](TvBaseButton* btn) { return btn->init(); });
        b.method("setIsAutoColorMaskEnable", [](TvBaseButton* btn, bool on) { btn->setIsAutoColorMaskEnable(on); });
        // Nullable lets a script call the four touch callbacks without an event; the button's
        // handlers do not read it.
        b.method("touchUpCallback", [](TvBaseButton* btn, Nullable<TvEvent> e) { btn->touchUpCallback(e); });
        b.method("touchDownCallback", [](TvBaseButton* btn, Nullable<TvEvent> e) { btn->touchDownCallback(e); });
        b.method("touchMoveInCallback", [](TvBaseButton* btn, Nullable<TvEvent> e) { btn->touchMoveInCallback(e); });
        b.method("touchMoveOutCallback", [](TvBaseButton* btn, Nullable<TvEvent> e) { btn->touchMoveOutCallback(e); });
        b.method("getIsButtonEnable", [](TvBaseButton* btn) { return btn->getIsButtonEnable(); });
        // Switches only the touch listeners. The status stays as it is, except that a pressed
        // button pops up when they go.
        b.method("setIsButtonEnable", [](TvBaseButton* btn, bool on) { btn->setIsButtonEnable(on); });
        b.method("enableTouchCallbacks", [](TvBaseButton* btn) { btn->enableTouchCallbacks(); });
        b.method("disableTouchCallbacks", [](TvBaseButton* btn) { btn->disableTouchCallbacks(); });
        b.method("getButtonStatus", [](TvBaseButton* btn) { return btn->getButtonStatus(); });
        b.method("setButtonStatus", [](TvBaseButton* btn, int status) { btn->setButtonStatus(status); });
        b.method("getIsSelected", [](TvBaseButton* btn) { return btn->getIsSelected(); });
        b.method("setIsSelected", [](TvBaseButton* btn, bool on) { btn->setIsSelected(on); });
        b.method("getIsButtonDisable", [](TvBaseButton* btn) { return btn->getIsButtonDisable(); });
        // Goes further than setIsButtonEnable: it also moves the button into or out of the
        // disabled status, and so changes its look.
        b.method("setIsButtonDisable", [](TvBaseButton* btn, bool on) { btn->setIsButtonDisable(on); });
        // Passing nil takes the helper away; status changes then no longer reach one.
        b.method("setButtonHelper",
                 [](TvBaseButton* btn, Nullable<TvButtonBaseHelper> helper) { btn->setButtonHelper(helper); });
        b.method("getButtonHelper", [](TvBaseButton* btn) { return btn->getButtonHelper(); });
        b.method("cancelHoldTouchLuaCallBack", [](TvBaseButton* btn) { btn->cancelHoldTouchLuaCallBack(); });
        // (function, target, first delay, interval); the other order too.
        b.method("setHoldTouchLuaCallBack",
                 [](TvBaseButton* btn, AnyValue function, AnyValue target, float first, float interval) {
                     TvLuaFunctionPair pair = tolua_tv_lua_function_pair_any_order(function.L, target.index, function.index);
                     // Setting the callback again replaces the previous one and starts the hold
                     // timing from zero, even in the middle of a press.
                     btn->setHoldTouchLuaCallBack(pair.handler, pair.target, first, interval);
                 });
        b.staticFunction("disableAllTouch", [](bool disable) { TvBaseButton::disableAllTouch(disable); });
        // Returns the last button that left the normal status to normal, unless it is selected or
        // has its touch switched off.
        b.staticFunction("resetCurrentTouchButton", [] { TvBaseButton::resetCurrentTouchButton(); });
        b.method("enableTouchAnyway", [](TvBaseButton* btn, bool anyway) { btn->enableTouchAnyway(anyway); });
        b.field<int, &TvBaseButton::buttonIntName>("buttonIntName");
        b.field<std::string, &TvBaseButton::buttonStrName>("buttonStrName");
        b.classVariable<&TvBaseButton::defaultAutoColorMaskEnable>("defaultAutoColorMaskEnable", true);
    }
}

}  // namespace tavrin
