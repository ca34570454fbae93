/*
 * Makes touch events, acceleration samples, the accelerometer facade and the two touch routers
 * usable from Lua. One Registration wraps the Lua state, and each scoped block binds one class
 * through a ClassBinder built on it. The bound entries are small lambdas that forward to the C++
 * object or to a static method, turning script values into C++ arguments on the way. The two
 * class-specific target getters go through targetAs, which checks the target's script class when
 * the script calls, not when the bindings are registered.
 */
#include "events/touch/TouchBindings.h"

#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "engine/sprites/Sprite.h"
#include "engine/touch/Touch.h"
#include "events/EventScriptTypes.h"
#include "host/bridge/TvLuaReferences.h"

namespace tavrin {

using engine::Node;
using engine::script::AnyValue;
using engine::script::ClassBinder;
using engine::script::LuaState;
using engine::script::Nullable;
using engine::script::Registration;

namespace {
// The event's target when its script class is (or derives from) `className`,
// else null. The classes named belong to later modules; while they are not
// registered the answer is null.
Nullable<Node> targetAs(lua_State* L, TvTouchEvent* event, const char* className) {
    Node* target = event->getNodeTarget();
    if (!target) return {nullptr};
    // For an unknown class name this pushes nil, so the nil test tells whether the class is
    // registered. The value is popped at once because both outcomes must leave the stack as it
    // was.
    luaL_getmetatable(L, className);
    const bool registered = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!registered) return {nullptr};
    // The check works on a Lua value, so the node is pushed first and popped after the test.
    engine::script::pushObject<Node>(L, target);
    tolua_Error err;
    // tolua's check pushes onto the stack: it needs an absolute index.
    const bool matches = tolua_isusertype(L, lua_gettop(L), className, 0, &err) != 0;
    lua_pop(L, 1);
    return {matches ? target : nullptr};
}
}  // namespace

void registerTouchBindings(lua_State* L) {
    Registration reg(L);
    {
        ClassBinder<TvTouchEvent> b(reg);
        // A public constructor: `new`, `new_local` and the call operator make
        // a script-owned event, `delete` gives it up.
        auto make = [](int type, Nullable<engine::Touch> touch, Nullable<Node> origin) {
            // Scripts choose only the type, the touch and the origin node; the engine event is
            // passed as null.
            return engine::script::Owned<TvTouchEvent>{new TvTouchEvent(type, touch, nullptr, origin)};
        };
        b.staticFunction("new", make);
        b.staticFunction("new_local", make);
        b.staticFunction(".call", make);
        b.destructor();
        b.method("getPEvent", [](TvTouchEvent* e) { return static_cast<engine::Ref*>(e->getPEvent()); });
        b.method("getPOriginTarget", [](TvTouchEvent* e) { return e->getPOriginTarget(); });
        b.method("getPTouch", [](TvTouchEvent* e) { return e->getPTouch(); });
        b.method("getNodeTarget", [](TvTouchEvent* e) { return e->getNodeTarget(); });
        b.method("getSpriteTarget", [](TvTouchEvent* e) { return e->getSpriteTarget(); });
        b.method("getTouchLocation", [](TvTouchEvent* e) { return e->getTouchLocation(); });
        b.method("getTouchLocationLocal",
                 [](TvTouchEvent* e, Nullable<Node> node) { return e->getTouchLocationLocal(node); });
        b.method("getSimpleSpriteTarget",
                 [](TvTouchEvent* e, LuaState s) { return targetAs(s.L, e, "TvSimpleSprite"); });
        b.method("getButtonTarget", [](TvTouchEvent* e, LuaState s) { return targetAs(s.L, e, "TvBaseButton"); });
    }
    {
        ClassBinder<TvAcceleration> b(reg);
        b.staticFunction("create", [] { return TvAcceleration::create(); });
        b.field<double, &TvAcceleration::x>("x");
        b.field<double, &TvAcceleration::y>("y");
        b.field<double, &TvAcceleration::z>("z");
        b.field<double, &TvAcceleration::timestamp>("timestamp");
    }
    {
        ClassBinder<TvAccelerometer> b(reg);
        b.staticFunction("open", [] { return TvAccelerometer::open(); });
        // Turns a script target and function into a pair of integer references. A handler of 0 or
        // less registers nothing and returns 0, which cannot be mistaken for a callback id because
        // ids are counted from 1.
        b.staticFunction("open", [](AnyValue target, AnyValue function) {
            TvLuaFunctionPair pair = tolua_tv_lua_function_pair(target.L, target.index, function.index);
            if (pair.handler <= 0) return 0;
            return TvAccelerometer::open(pair.target, pair.handler);
        });
        b.staticFunction("close", [] { TvAccelerometer::close(); });
        // Drops one callback by the id that open returned; the overload without arguments stops
        // listening for all of them.
        b.staticFunction("close", [](int id) { TvAccelerometer::close(id); });
        b.staticFunction("setDistance", [](double d) { TvAccelerometer::setDistance(d); });
        b.staticFunction("getDistance", [] { return TvAccelerometer::getDistance(); });
        b.staticFunction("getCurrentTvAcceleration", [] { return TvAccelerometer::getCurrentTvAcceleration(); });
        b.staticFunction("getAllTvAcceleration", [] { return TvAccelerometer::getAllTvAcceleration(); });
        // An omitted argument counts as false, so a plain read leaves the is-new flag as it is.
        b.staticFunction("getTvAcceleration", [](std::optional<bool> consume) {
            return TvAccelerometer::getTvAcceleration(consume.value_or(false));
        });
        b.staticFunction("setIsNew", [] { TvAccelerometer::setIsNew(); });
        b.staticFunction("getIsNew", [] { return TvAccelerometer::getIsNew(); });
        b.staticFunction("getIsOpened", [] { return TvAccelerometer::getIsOpened(); });
    }
    {
        ClassBinder<TvTouchDelegate> b(reg);
        b.staticFunction("instance", [] { return TvTouchDelegate::instance(); });
    }
    {
        ClassBinder<TvMutiTouchDelegate> b(reg);
        b.staticFunction("instance", [] { return TvMutiTouchDelegate::instance(); });
        b.method("getEventDispatcher", [](TvMutiTouchDelegate* d) { return d->getEventDispatcher(); });
        // Fingers keep the order in which they went down: if the first of three lifts, the second
        // becomes the first and the third the second.
        b.method("getTouchFirst", [](TvMutiTouchDelegate* d) { return d->getTouchFirst(); });
        b.method("getTouchSecond", [](TvMutiTouchDelegate* d) { return d->getTouchSecond(); });
    }
}

}  // namespace tavrin
