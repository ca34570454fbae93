// Actions and easings. CallFunc / CallFuncN take a script function.

#include "engine/script/bindings/ActionBindings.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/Node.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "engine/script/bindings/ScriptCallback.h"

namespace engine {
namespace script {

namespace {
// Sequence / Spawn from a table, or from two to six actions.
template <class C>
void bindActionList(ClassBinder<C>& binder) {
    using A = FiniteTimeAction*;
    // Each form ends in the same C::create(vector): a single action gives a one-element list, and
    // create(a, b, c) gives {a, b, c} in the order of the arguments, with no terminating null to
    // pass. No overload takes seven or more actions, so a longer list has to come as a table.
    binder.staticFunction("create", [](std::vector<FiniteTimeAction*> list) { return C::create(list); })
        .staticFunction("create", [](A a) { return C::create(std::vector<A>{a}); })
        .staticFunction("create", [](A a, A b) { return C::create(std::vector<A>{a, b}); })
        .staticFunction("create", [](A a, A b, A c) { return C::create(std::vector<A>{a, b, c}); })
        .staticFunction("create", [](A a, A b, A c, A d) { return C::create(std::vector<A>{a, b, c, d}); })
        .staticFunction("create", [](A a, A b, A c, A d, A e) { return C::create(std::vector<A>{a, b, c, d, e}); })
        .staticFunction("create",
                        [](A a, A b, A c, A d, A e, A f) { return C::create(std::vector<A>{a, b, c, d, e, f}); })
        .staticFunction("createWithTwoActions", [](A a, A b) { return C::createWithTwoActions(a, b); });
}

// Binds an easing whose rate must be given: there is no overload with the inner action alone. The
// inner action is typed ActionInterval, so the wider FiniteTimeAction is not accepted.
template <class C>
void bindRateEase(Registration& reg) {
    ClassBinder<C>(reg)
        .staticFunction("create", [](ActionInterval* inner, float rate) { return C::create(inner, rate); });
}

// Binds an easing with an optional parameter as two overloads rather than a std::optional, so that
// create(inner) leaves the default to C itself. C::create must be callable both with and without
// the float, or the instantiation fails to compile.
template <class C>
void bindPlainEase(Registration& reg) {
    ClassBinder<C>(reg)
        .staticFunction("create", [](ActionInterval* inner) { return C::create(inner); })
        .staticFunction("create", [](ActionInterval* inner, float param) { return C::create(inner, param); });
}
}  // namespace

// Declares the action classes from the root down: Action, FiniteTimeAction and the instant and
// interval bases come first, then the concrete actions, then the easings. A new action belongs
// below the class its script type record names as base.
void registerActionBindings(lua_State* L) {
    Registration reg(L);
    ClassBinder<Action>(reg)
        .method("clone", [](Action* a) { return a->clone(); })
        .method("copy", [](Action* a) { return a->copy(); })
        .method("reverse", [](Action* a) { return a->reverse(); })
        .method("isDone", [](Action* a) { return a->isDone(); })
        .method("stop", [](Action* a) { a->stop(); })
        .method("getTag", [](Action* a) { return a->getTag(); })
        .method("setTag", [](Action* a, int t) { a->setTag(t); });
    ClassBinder<FiniteTimeAction>(reg).method("getDuration", [](FiniteTimeAction* a) {
        return a->getDuration();
    });
    // Declares the class with no functions of its own, so that it exists as a script base. The
    // braces matter: ClassBinder<ActionInstant>(reg); would be read as the declaration of a new
    // variable named reg, not as a temporary built from reg.
    ClassBinder<ActionInstant>{reg};
    ClassBinder<ActionInterval>{reg};
    ClassBinder<Speed>(reg)
        .staticFunction("create", [](ActionInterval* a, float speed) { return Speed::create(a, speed); });

    ClassBinder<Show>(reg).staticFunction("create", []() { return Show::create(); });
    ClassBinder<Hide>(reg).staticFunction("create", []() { return Hide::create(); });
    ClassBinder<ToggleVisibility>(reg).staticFunction("create", []() {
        return ToggleVisibility::create();
    });
    // RemoveSelf.create() passes true for cleanup; only an explicit false turns it off.
    ClassBinder<RemoveSelf>(reg).staticFunction("create", [](std::optional<bool> cleanup) {
        return RemoveSelf::create(cleanup.value_or(true));
    });
    ClassBinder<Place>(reg).staticFunction("create", [](const Point& p) { return Place::create(p); });
    // f() when the action runs.
    ClassBinder<CallFunc>(reg).staticFunction("create", [](ScriptFunction f) {
        // The local callback ends when this function returns, so the lambda captures a copy and
        // the action keeps the script function reachable for as long as it holds the lambda. The
        // captured copy is const, so call() has to be a const member.
        ScriptCallback callback(std::move(f));
        return CallFunc::create([callback]() { callback.call(); });
    });
    // f(node) with the node running the action.
    ClassBinder<CallFuncN>(reg).staticFunction("create", [](ScriptFunction f) {
        ScriptCallback callback(std::move(f));
        return CallFuncN::create([callback](Node* node) {
            // The argument of call() is a pusher: it puts the node on the Lua stack and returns
            // the number of values pushed. Passing a second argument to the script means pushing
            // it here and returning 2.
            callback.call([node](lua_State* s) {
                pushObject<Node>(s, node);
                return 1;
            });
        });
    });

    {
        // bindActionList takes a non-const reference, which a temporary cannot bind to, so the
        // binder needs a name. The block ends it before the next class is begun, just as the
        // unnamed binders end at their semicolon.
        ClassBinder<Sequence> sequence(reg);
        bindActionList(sequence);
    }
    {
        ClassBinder<Spawn> spawn(reg);
        bindActionList(spawn);
    }
    ClassBinder<Repeat>(reg).staticFunction("create", [](FiniteTimeAction* a, unsigned int times) {
        return Repeat::create(a, times);
    });
    ClassBinder<RepeatForever>(reg).staticFunction("create", [](ActionInterval* a) {
        return RepeatForever::create(a);
    });
    ClassBinder<DelayTime>(reg).staticFunction("create", [](float d) { return DelayTime::create(d); });
    ClassBinder<MoveBy>(reg).staticFunction("create", [](float d, const Point& p) {
        return MoveBy::create(d, p);
    });
    ClassBinder<MoveTo>(reg).staticFunction("create", [](float d, const Point& p) {
        return MoveTo::create(d, p);
    });
    // The number of arguments picks the overload: create(0.5, 2) passes one factor, create(0.5, 2,
    // 1) passes separate x and y factors. ScaleBy and the two rotations below follow the same
    // pattern.
    ClassBinder<ScaleTo>(reg)
        .staticFunction("create", [](float d, float s) { return ScaleTo::create(d, s); })
        .staticFunction("create", [](float d, float sx, float sy) { return ScaleTo::create(d, sx, sy); });
    ClassBinder<ScaleBy>(reg)
        .staticFunction("create", [](float d, float s) { return ScaleBy::create(d, s); })
        .staticFunction("create", [](float d, float sx, float sy) { return ScaleBy::create(d, sx, sy); });
    ClassBinder<RotateTo>(reg)
        .staticFunction("create", [](float d, float a) { return RotateTo::create(d, a); })
        .staticFunction("create", [](float d, float ax, float ay) { return RotateTo::create(d, ax, ay); });
    ClassBinder<RotateBy>(reg)
        .staticFunction("create", [](float d, float a) { return RotateBy::create(d, a); })
        .staticFunction("create", [](float d, float ax, float ay) { return RotateBy::create(d, ax, ay); });
    ClassBinder<FadeTo>(reg).staticFunction("create", [](float d, uint8_t o) {
        return FadeTo::create(d, o);
    });
    ClassBinder<FadeIn>(reg).staticFunction("create", [](float d) { return FadeIn::create(d); });
    ClassBinder<FadeOut>(reg).staticFunction("create", [](float d) { return FadeOut::create(d); });
    ClassBinder<TintTo>(reg).staticFunction("create", [](float d, uint8_t r, uint8_t g, uint8_t b) {
        return TintTo::create(d, r, g, b);
    });
    // The channels are signed, unlike the uint8_t ones of TintTo, because they are differences:
    // -50 lowers a channel.
    ClassBinder<TintBy>(reg).staticFunction("create", [](float d, int16_t r, int16_t g, int16_t b) {
        return TintBy::create(d, r, g, b);
    });

    // Declared before the easings below, and with braces for the same reason as ActionInstant.
    ClassBinder<ActionEase>{reg};
    bindRateEase<EaseIn>(reg);
    bindRateEase<EaseOut>(reg);
    bindRateEase<EaseInOut>(reg);
    bindPlainEase<EaseExponentialIn>(reg);
    bindPlainEase<EaseExponentialOut>(reg);
    bindPlainEase<EaseExponentialInOut>(reg);
    bindPlainEase<EaseSineIn>(reg);
    bindPlainEase<EaseSineOut>(reg);
    bindPlainEase<EaseSineInOut>(reg);
    bindPlainEase<EaseBackIn>(reg);
    bindPlainEase<EaseBackOut>(reg);
    bindPlainEase<EaseBackInOut>(reg);
    bindPlainEase<EaseElasticIn>(reg);
    bindPlainEase<EaseElasticOut>(reg);
    bindPlainEase<EaseElasticInOut>(reg);
    bindPlainEase<EaseBounceIn>(reg);
    bindPlainEase<EaseBounceOut>(reg);
    bindPlainEase<EaseBounceInOut>(reg);
}

}  // namespace script
}  // namespace engine
