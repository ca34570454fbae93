/*
 * Binds the SDK bridge object for Lua. Scripts fetch it with getInstance and call account,
 * sharing, device and tracking operations on it, with structured data passed as JSON text that is
 * forwarded unchanged. Results come back either as return values or as events sent to the function
 * registered through setLuaCallback.
 */
#include <string>

#include "engine/script/Binding.h"
#include "host/bridge/TvLuaReferences.h"
#include "platform/sdk/bindings/SdkBindings.h"

namespace tavrin {

void registerTvTesselBindings(lua_State* L) {
    using engine::script::AnyValue;
    using S = std::string;
    engine::script::Registration registration(L);
    engine::script::ClassBinder<TvTessel> b(registration);
    b.staticFunction("getInstance", [] { return TvTessel::getInstance(); });
    b.method("init", [](TvTessel* self) { self->init(); });
    b.method("login", [](TvTessel* self) { self->login(); });
    b.method("logout", [](TvTessel* self) { self->logout(); });
    b.method("switchUser", [](TvTessel* self) { self->switchUser(); });
    b.method("openForum", [](TvTessel* self) { self->openForum(); });
    b.method("openUserCenter", [](TvTessel* self) { self->openUserCenter(); });
    b.method("exitPop", [](TvTessel* self) { self->exitPop(); });
    b.method("sendUserInfo", [](TvTessel* self, const S& json) { self->sendUserInfo(json); });
    b.method("share", [](TvTessel* self, const S& json) { self->share(json); });
    b.method("loadUrl", [](TvTessel* self, const S& url) { self->loadUrl(url); });
    b.method("getDeviceId", [](TvTessel* self) { return self->getDeviceId(); });
    b.method("getDeviceInfo", [](TvTessel* self) { return self->getDeviceInfo(); });
    b.method("getChannelInfo", [](TvTessel* self) { return self->getChannelInfo(); });
    b.method("isMethodSupported", [](TvTessel* self, const S& name) { return self->isMethodSupported(name); });
    // In the bridge tests trackEvent and showAD add nothing to the shell's list of actions.
    b.method("trackEvent", [](TvTessel* self, const S& event) { self->trackEvent(event); });
    b.method("trackEventDetail",
             [](TvTessel* self, const S& event, const S& detail) { self->trackEventDetail(event, detail); });
    b.method("showAD", [](TvTessel* self, const S& placement) { self->showAD(placement); });
    // (target, function): a script object (or a number for none) and a
    // script function; anything but a function clears the callback.
    b.method("setLuaCallback", [](TvTessel* self, AnyValue target, AnyValue function) {
        // AnyValue hands over the stack position without converting it, so the pair is built here
        // from the Lua state and two indexes.
        TvLuaFunctionPair pair = tolua_tv_lua_function_pair(target.L, target.index, function.index);
        // Setting a different pair releases the one held before, and a handler of 0 leaves none;
        // the bridge tests check both.
        self->setLuaCallback(pair.target, pair.handler);
    });
}

}  // namespace tavrin
