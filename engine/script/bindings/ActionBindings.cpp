// Actions and easings. CallFunc / CallFuncN take a script function.

#include "engine/script/bindings/ActionBindings.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/Node.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "engine/script/bindings/ScriptCallback.h"

#define CORVEL_ACTION_TYPE(Name) CORVEL_SCRIPT_TYPE(engine::Name, #Name)
CORVEL_ACTION_TYPE(Show)
CORVEL_ACTION_TYPE(Hide)
CORVEL_ACTION_TYPE(ToggleVisibility)
CORVEL_ACTION_TYPE(RemoveSelf)
CORVEL_ACTION_TYPE(Place)
CORVEL_ACTION_TYPE(CallFunc)
CORVEL_ACTION_TYPE(CallFuncN)
CORVEL_ACTION_TYPE(Sequence)
CORVEL_ACTION_TYPE(Spawn)
CORVEL_ACTION_TYPE(Repeat)
CORVEL_ACTION_TYPE(RepeatForever)
CORVEL_ACTION_TYPE(DelayTime)
CORVEL_ACTION_TYPE(MoveBy)
CORVEL_ACTION_TYPE(MoveTo)
CORVEL_ACTION_TYPE(ScaleTo)
CORVEL_ACTION_TYPE(ScaleBy)
CORVEL_ACTION_TYPE(RotateTo)
CORVEL_ACTION_TYPE(RotateBy)
CORVEL_ACTION_TYPE(FadeTo)
CORVEL_ACTION_TYPE(FadeIn)
CORVEL_ACTION_TYPE(FadeOut)
CORVEL_ACTION_TYPE(TintTo)
CORVEL_ACTION_TYPE(TintBy)
CORVEL_ACTION_TYPE(EaseIn)
CORVEL_ACTION_TYPE(EaseOut)
CORVEL_ACTION_TYPE(EaseInOut)
CORVEL_ACTION_TYPE(EaseExponentialIn)
CORVEL_ACTION_TYPE(EaseExponentialOut)
CORVEL_ACTION_TYPE(EaseExponentialInOut)
CORVEL_ACTION_TYPE(EaseSineIn)
CORVEL_ACTION_TYPE(EaseSineOut)
CORVEL_ACTION_TYPE(EaseSineInOut)
CORVEL_ACTION_TYPE(EaseBackIn)
CORVEL_ACTION_TYPE(EaseBackOut)
CORVEL_ACTION_TYPE(EaseBackInOut)
CORVEL_ACTION_TYPE(EaseElasticIn)
CORVEL_ACTION_TYPE(EaseElasticOut)
CORVEL_ACTION_TYPE(EaseElasticInOut)
CORVEL_ACTION_TYPE(EaseBounceIn)
CORVEL_ACTION_TYPE(EaseBounceOut)
CORVEL_ACTION_TYPE(EaseBounceInOut)

namespace engine {
namespace script {

namespace {
// Sequence / Spawn from a table, or from two to six actions.
template <class C>
void bindActionList(ClassBinder<C>& binder) {
    using A = FiniteTimeAction*;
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

template <class C>
void bindRateEase(Registration& reg) {
    ClassBinder<C>(reg, "ActionEase")
        .staticFunction("create", [](ActionInterval* inner, float rate) { return C::create(inner, rate); });
}

template <class C>
void bindPlainEase(Registration& reg) {
    ClassBinder<C>(reg, "ActionEase")
        .staticFunction("create", [](ActionInterval* inner) { return C::create(inner); })
        .staticFunction("create", [](ActionInterval* inner, float param) { return C::create(inner, param); });
}
}  // namespace

void registerActionBindings(lua_State* L) {
    Registration reg(L);
    ClassBinder<Action>(reg, "Object")
        .method("clone", [](Action* a) { return a->clone(); })
        .method("copy", [](Action* a) { return a->copy(); })
        .method("reverse", [](Action* a) { return a->reverse(); })
        .method("isDone", [](Action* a) { return a->isDone(); })
        .method("stop", [](Action* a) { a->stop(); })
        .method("getTag", [](Action* a) { return a->getTag(); })
        .method("setTag", [](Action* a, int t) { a->setTag(t); });
    ClassBinder<FiniteTimeAction>(reg, "Action").method("getDuration", [](FiniteTimeAction* a) {
        return a->getDuration();
    });
    ClassBinder<ActionInstant>(reg, "FiniteTimeAction");
    ClassBinder<ActionInterval>(reg, "FiniteTimeAction");
    ClassBinder<Speed>(reg, "Action")
        .staticFunction("create", [](ActionInterval* a, float speed) { return Speed::create(a, speed); });

    ClassBinder<Show>(reg, "ActionInstant").staticFunction("create", []() { return Show::create(); });
    ClassBinder<Hide>(reg, "ActionInstant").staticFunction("create", []() { return Hide::create(); });
    ClassBinder<ToggleVisibility>(reg, "ActionInstant").staticFunction("create", []() {
        return ToggleVisibility::create();
    });
    ClassBinder<RemoveSelf>(reg, "ActionInstant").staticFunction("create", [](std::optional<bool> cleanup) {
        return RemoveSelf::create(cleanup.value_or(true));
    });
    ClassBinder<Place>(reg, "ActionInstant").staticFunction("create", [](const Point& p) { return Place::create(p); });
    // f() when the action runs.
    ClassBinder<CallFunc>(reg, "ActionInstant").staticFunction("create", [](ScriptFunction f) {
        ScriptCallback callback(std::move(f));
        return CallFunc::create([callback]() { callback.call(); });
    });
    // f(node) with the node running the action.
    ClassBinder<CallFuncN>(reg, "ActionInstant").staticFunction("create", [](ScriptFunction f) {
        ScriptCallback callback(std::move(f));
        return CallFuncN::create([callback](Node* node) {
            callback.call([node](lua_State* s) {
                pushObject<Node>(s, node);
                return 1;
            });
        });
    });

    {
        ClassBinder<Sequence> sequence(reg, "ActionInterval");
        bindActionList(sequence);
    }
    {
        ClassBinder<Spawn> spawn(reg, "ActionInterval");
        bindActionList(spawn);
    }
    ClassBinder<Repeat>(reg, "ActionInterval").staticFunction("create", [](FiniteTimeAction* a, unsigned int times) {
        return Repeat::create(a, times);
    });
    ClassBinder<RepeatForever>(reg, "ActionInterval").staticFunction("create", [](ActionInterval* a) {
        return RepeatForever::create(a);
    });
    ClassBinder<DelayTime>(reg, "ActionInterval").staticFunction("create", [](float d) { return DelayTime::create(d); });
    ClassBinder<MoveBy>(reg, "ActionInterval").staticFunction("create", [](float d, const Point& p) {
        return MoveBy::create(d, p);
    });
    ClassBinder<MoveTo>(reg, "ActionInterval").staticFunction("create", [](float d, const Point& p) {
        return MoveTo::create(d, p);
    });
    ClassBinder<ScaleTo>(reg, "ActionInterval")
        .staticFunction("create", [](float d, float s) { return ScaleTo::create(d, s); })
        .staticFunction("create", [](float d, float sx, float sy) { return ScaleTo::create(d, sx, sy); });
    ClassBinder<ScaleBy>(reg, "ActionInterval")
        .staticFunction("create", [](float d, float s) { return ScaleBy::create(d, s); })
        .staticFunction("create", [](float d, float sx, float sy) { return ScaleBy::create(d, sx, sy); });
    ClassBinder<RotateTo>(reg, "ActionInterval")
        .staticFunction("create", [](float d, float a) { return RotateTo::create(d, a); })
        .staticFunction("create", [](float d, float ax, float ay) { return RotateTo::create(d, ax, ay); });
    ClassBinder<RotateBy>(reg, "ActionInterval")
        .staticFunction("create", [](float d, float a) { return RotateBy::create(d, a); })
        .staticFunction("create", [](float d, float ax, float ay) { return RotateBy::create(d, ax, ay); });
    ClassBinder<FadeTo>(reg, "ActionInterval").staticFunction("create", [](float d, uint8_t o) {
        return FadeTo::create(d, o);
    });
    ClassBinder<FadeIn>(reg, "FadeTo").staticFunction("create", [](float d) { return FadeIn::create(d); });
    ClassBinder<FadeOut>(reg, "FadeTo").staticFunction("create", [](float d) { return FadeOut::create(d); });
    ClassBinder<TintTo>(reg, "ActionInterval").staticFunction("create", [](float d, uint8_t r, uint8_t g, uint8_t b) {
        return TintTo::create(d, r, g, b);
    });
    ClassBinder<TintBy>(reg, "ActionInterval").staticFunction("create", [](float d, int16_t r, int16_t g, int16_t b) {
        return TintBy::create(d, r, g, b);
    });

    ClassBinder<ActionEase>(reg, "ActionInterval");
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
