/*
 * Wraps an interval action so that it runs along a curve, chosen by an EaseType and one float
 * parameter. Progress goes from ActionInterval::step() to ActionEase::update(), and from there,
 * bent by the curve, to the inner action's update(). The named easings made by the macros fix the
 * curve in create() and keep their own type in clone(); timing, forwarding and ownership stay in
 * ActionEase.
 */
#pragma once
// Eased actions: run an inner interval action with eased progress.
// Every curve keeps the end points exact (the inner action gets update(0)
// and update(1)).

#include "engine/actions/ActionInterval.h"
#include "engine/actions/TweenFunction.h"

namespace engine {

// The inner action is started, updated and stopped from here but not stepped, so its own clock
// does not advance while the ease runs.
class ActionEase : public ActionInterval {
public:
    // Returns null for a null inner action. The inner action is retained, not copied: running it
    // elsewhere at the same time would make both users share its target and start state.
    static ActionEase* create(ActionInterval* inner, EaseType type, float param = 0);
    ~ActionEase() override;
    CORVEL_SCRIPT_OBJECT("ActionEase", ActionInterval);
    ActionEase* clone() const override;
    // Null when the inner action has no reverse. Named easings do not override this, so reversing
    // an EaseIn gives a plain ActionEase.
    ActionEase* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_inner; }
    EaseType getEaseType() const { return m_type; }
    float getParam() const { return m_param; }

protected:
    ActionEase() = default;
    // Copies the inner duration once. Changing the inner action's duration later does not change
    // how long the ease runs.
    bool initWithAction(ActionInterval* inner, EaseType type, float param);
    ActionInterval* m_inner = nullptr;
    EaseType m_type = EaseType::LINEAR;
    // What it means depends on the curve; the rated easings below expose it as getRate().
    float m_param = 0;
};

// Named easings with the classic constructors.
#define ENGINE_EASE_WITH_RATE(NAME, TYPE)                                             \
    class NAME : public ActionEase {                                                  \
    public:                                                                           \
        static NAME* create(ActionInterval* inner, float rate) {                      \
            NAME* a = new NAME();                                                     \
            a->initWithAction(inner, EaseType::TYPE, rate);                           \
            a->autorelease();                                                         \
            return a;                                                                 \
        }                                                                             \
        CORVEL_SCRIPT_OBJECT(#NAME, ActionEase);                                      \
        NAME* clone() const override { return create(m_inner->clone(), m_param); }    \
        float getRate() const { return m_param; }                                     \
    };
// Differs from the macro above in that the parameter has a default and there is no getRate().
#define ENGINE_EASE_PLAIN(NAME, TYPE, DEFAULT)                                         \
    class NAME : public ActionEase {                                                  \
    public:                                                                           \
        static NAME* create(ActionInterval* inner, float param = DEFAULT) {           \
            NAME* a = new NAME();                                                     \
            a->initWithAction(inner, EaseType::TYPE, param);                          \
            a->autorelease();                                                         \
            return a;                                                                 \
        }                                                                             \
        CORVEL_SCRIPT_OBJECT(#NAME, ActionEase);                                      \
        NAME* clone() const override { return create(m_inner->clone(), m_param); }    \
    };

// These three need an explicit rate. Of the others, the elastic curves default to 0.3 and the rest
// to 0.
ENGINE_EASE_WITH_RATE(EaseIn, IN)
ENGINE_EASE_WITH_RATE(EaseOut, OUT)
ENGINE_EASE_WITH_RATE(EaseInOut, IN_OUT)
ENGINE_EASE_PLAIN(EaseExponentialIn, EXPONENTIAL_IN, 0)
ENGINE_EASE_PLAIN(EaseExponentialOut, EXPONENTIAL_OUT, 0)
ENGINE_EASE_PLAIN(EaseExponentialInOut, EXPONENTIAL_IN_OUT, 0)
ENGINE_EASE_PLAIN(EaseSineIn, SINE_IN, 0)
ENGINE_EASE_PLAIN(EaseSineOut, SINE_OUT, 0)
ENGINE_EASE_PLAIN(EaseSineInOut, SINE_IN_OUT, 0)
ENGINE_EASE_PLAIN(EaseBackIn, BACK_IN, 0)
ENGINE_EASE_PLAIN(EaseBackOut, BACK_OUT, 0)
ENGINE_EASE_PLAIN(EaseBackInOut, BACK_IN_OUT, 0)
ENGINE_EASE_PLAIN(EaseElasticIn, ELASTIC_IN, 0.3f)
ENGINE_EASE_PLAIN(EaseElasticOut, ELASTIC_OUT, 0.3f)
ENGINE_EASE_PLAIN(EaseElasticInOut, ELASTIC_IN_OUT, 0.3f)
ENGINE_EASE_PLAIN(EaseBounceIn, BOUNCE_IN, 0)
ENGINE_EASE_PLAIN(EaseBounceOut, BOUNCE_OUT, 0)
ENGINE_EASE_PLAIN(EaseBounceInOut, BOUNCE_IN_OUT, 0)

#undef ENGINE_EASE_WITH_RATE
#undef ENGINE_EASE_PLAIN

}  // namespace engine
