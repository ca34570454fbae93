/*
 * Actions that change a node over a span of time, and actions that combine others. A runner calls
 * startWithTarget, then step each frame until isDone; step turns elapsed time into a fraction for
 * update, which the property actions override. The By types hold a relative change and build their
 * reverse from it, while the To types hold an absolute end. Sequence, Spawn, Repeat and
 * RepeatForever hold pointers to inner actions behind the same interface, so they can be nested.
 * The inline clone methods go through create() with the configured values, so elapsed time and
 * captured start values are not carried over.
 */
#pragma once
// Actions with a duration. step(dt) advances the elapsed time (the first
// step after start only starts the clock, so a 1 s action started during
// a frame ends 1 s after the following frame, whatever that frame's dt)
// and calls update(min(1, elapsed / duration)); the action is done once
// elapsed >= duration, having received update(1) — exact end values.

#include <vector>

#include "engine/actions/Action.h"
#include "engine/script/ScriptType.h"

namespace engine {

// Holds the clock that the timed actions share; m_duration comes from the base class. The type
// stays abstract because clone is pure, and the protected constructor and initWithDuration leave
// building to the create functions of derived types.
class ActionInterval : public FiniteTimeAction {
public:
    CORVEL_SCRIPT_CLASS("ActionInterval", FiniteTimeAction);
    // Derived types narrow the return type, so a caller holding a MoveBy gets a MoveBy back
    // without a cast.
    ActionInterval* clone() const override = 0;
    // Null means "no reverse". MoveTo, ScaleTo, RotateTo, FadeTo and TintTo inherit this, so check
    // the result before putting it into a Sequence or Spawn.
    ActionInterval* reverse() const override { return nullptr; }
    // The test is >= because frames rarely land on the exact end: with a duration of 1 s, an
    // elapsed time of 1.01 s is done too.
    bool isDone() const override { return m_elapsed >= m_duration; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return m_elapsed; }
    // Multiplies the duration by `amplitude` (used by easings' rate tools).
    void setAmplitudeRate(float amplitude) { m_amplitudeRate = amplitude; }
    float getAmplitudeRate() const { return m_amplitudeRate; }

protected:
    ActionInterval() = default;
    bool initWithDuration(float duration);
    float m_elapsed = 0;
    bool m_firstTick = true;
    float m_amplitudeRate = 1;
};

// Runs actions one after the other.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    // The pack becomes a vector in argument order, so each argument must be a pointer that
    // converts to FiniteTimeAction*. The list needs no end marker, and a literal nullptr after the
    // first argument does not compile because A* cannot be deduced from it.
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Sequence() override;
    CORVEL_SCRIPT_OBJECT("Sequence", ActionInterval);
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sequence() = default;
    // There are two slots only, so a longer list has to be held as nested pairs; a Sequence is
    // itself a FiniteTimeAction and fits in a slot.
    FiniteTimeAction* m_actions[2] = {nullptr, nullptr};
    bool m_instant[2] = {false, false};
    float m_split = 0;
    int m_last = -1;
};

// Runs actions at the same time; the duration is the longest one's.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    // Works as in Sequence: at least one action, no end marker, and the vector overload does the
    // building.
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Spawn() override;
    CORVEL_SCRIPT_OBJECT("Spawn", ActionInterval);
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn() = default;
    // A pair again, so three or more parallel actions need a Spawn inside a Spawn.
    FiniteTimeAction* m_one = nullptr;
    FiniteTimeAction* m_two = nullptr;
};

// Runs an action `times` times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    CORVEL_SCRIPT_OBJECT("Repeat", ActionInterval);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Completion goes by the count of passes, not by the elapsed time of the base class. The test
    // is for equality, so m_total must land exactly on m_times: with 3 times it is done at 3, and
    // a count that jumped to 4 would keep it running.
    bool isDone() const override { return m_total == m_times; }
    FiniteTimeAction* getInnerAction() const { return m_inner; }

private:
    Repeat() = default;
    FiniteTimeAction* m_inner = nullptr;
    unsigned int m_times = 0;
    unsigned int m_total = 0;
    float m_nextDt = 0;
    bool m_innerIsInstant = false;
};

// Runs an interval action again and again; never done.
class RepeatForever : public ActionInterval {
public:
    // Takes an ActionInterval rather than any FiniteTimeAction, so an action without a duration of
    // its own is rejected at compile time.
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    CORVEL_SCRIPT_OBJECT("RepeatForever", ActionInterval);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // ActionManager stops and removes an action once this returns true, so this one runs until it
    // is removed explicitly, alone or with its target's other actions.
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return m_inner; }

private:
    RepeatForever() = default;
    ActionInterval* m_inner = nullptr;
};

// Changes nothing on the target: update is empty and only the inherited clock matters. Waiting has
// no direction, so reverse builds the same thing as clone.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    CORVEL_SCRIPT_OBJECT("DelayTime", ActionInterval);
    DelayTime* clone() const override { return create(m_duration); }
    DelayTime* reverse() const override { return create(m_duration); }
    void update(float t) override {}
};

// Moves by an offset. reverse negates it, so a delta of (100, 0) becomes (-100, 0) and running
// both in turn cancels out.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    CORVEL_SCRIPT_OBJECT("MoveBy", ActionInterval);
    MoveBy* clone() const override { return create(m_duration, m_delta); }
    MoveBy* reverse() const override { return create(m_duration, -m_delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

public:
    MoveBy() = default;  // use create()

protected:
    Point m_delta, m_start;
};

// Moves to a fixed position. The end alone does not tell where the target came from, so there is
// no reverse here and the null default applies.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Point& position);
    CORVEL_SCRIPT_OBJECT("MoveTo", ActionInterval);
    MoveTo* clone() const override { return create(m_duration, m_end); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

public:
    MoveTo() = default;  // use create()

protected:
    Point m_end, m_start;
};

// Scales to absolute factors, one for each axis; the overload with one scale uses it for both. As
// with MoveTo, reverse gives null.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    CORVEL_SCRIPT_OBJECT("ScaleTo", ActionInterval);
    ScaleTo* clone() const override { return create(m_duration, m_endX, m_endY); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

public:
    ScaleTo() = default;  // use create()

protected:
    float m_startX = 1, m_startY = 1, m_endX = 1, m_endY = 1;
};

// Multiplies the scale by the factor(s).
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    CORVEL_SCRIPT_OBJECT("ScaleBy", ActionInterval);
    ScaleBy* clone() const override { return create(m_duration, m_factorX, m_factorY); }
    // The reverse of a multiplication is the reciprocal: a factor of 2 turns a scale of 3 into 6,
    // and 1 / 2 brings it back to 3. Both factors must be non-zero for this to work.
    ScaleBy* reverse() const override { return create(m_duration, 1 / m_factorX, 1 / m_factorY); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

public:
    ScaleBy() = default;  // use create()

protected:
    float m_startX = 1, m_startY = 1, m_factorX = 1, m_factorY = 1;
};

// Rotates to an angle the short way round (|turn| <= 180 degrees).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle) { return create(duration, angle, angle); }
    static RotateTo* create(float duration, float angleX, float angleY);
    CORVEL_SCRIPT_OBJECT("RotateTo", ActionInterval);
    // Passes the end angles and not the differences, since the turn depends on the angle at which
    // the clone's own target starts.
    RotateTo* clone() const override { return create(m_duration, m_dstX, m_dstY); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

public:
    RotateTo() = default;  // use create()

protected:
    // The differences are signed: from 350 to 10 degrees the short way is +20, not -340.
    float m_dstX = 0, m_dstY = 0, m_startX = 0, m_startY = 0, m_diffX = 0, m_diffY = 0;
};

// Turns by a signed angle for each axis; reverse flips the signs, so 90 degrees becomes -90.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float delta) { return create(duration, delta, delta); }
    static RotateBy* create(float duration, float deltaX, float deltaY);
    CORVEL_SCRIPT_OBJECT("RotateBy", ActionInterval);
    RotateBy* clone() const override { return create(m_duration, m_deltaX, m_deltaY); }
    RotateBy* reverse() const override { return create(m_duration, -m_deltaX, -m_deltaY); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

public:
    RotateBy() = default;  // use create()

protected:
    float m_deltaX = 0, m_deltaY = 0, m_startX = 0, m_startY = 0;
};

// Opacity of the target (Node::setOpacity).
class FadeTo : public ActionInterval {
public:
    // Opacity is a byte, 0 to 255. A larger integer wraps in the implicit conversion, so 256 would
    // arrive as 0.
    static FadeTo* create(float duration, uint8_t opacity);
    CORVEL_SCRIPT_OBJECT("FadeTo", ActionInterval);
    FadeTo* clone() const override { return create(m_duration, m_to); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

public:
    FadeTo() = default;  // use create()

protected:
    uint8_t m_from = 255, m_to = 255;
};

// A FadeTo whose end is not a parameter: only the duration can be chosen. clone uses its own
// create so that the copy stays a FadeIn.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    CORVEL_SCRIPT_OBJECT("FadeIn", FadeTo);
    FadeIn* clone() const override { return create(m_duration); }
    // FadeIn and FadeOut are siblings, so the return type is their common base, which lets either
    // one return the other.
    FadeTo* reverse() const override;
};

// The counterpart of FadeIn, with the same rules for clone and reverse.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    CORVEL_SCRIPT_OBJECT("FadeOut", FadeTo);
    FadeOut* clone() const override { return create(m_duration); }
    FadeTo* reverse() const override;
};

// Colour of the target (Node::setColor).
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    CORVEL_SCRIPT_OBJECT("TintTo", ActionInterval);
    // Copies the end colour only; m_from belongs to a particular run.
    TintTo* clone() const override { return create(m_duration, m_to.r, m_to.g, m_to.b); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

public:
    TintTo() = default;  // use create()

protected:
    Color3B m_from, m_to;
};

// Adds a signed change to each colour channel. The deltas are 16 bits wide because a change can
// run from -255 to 255, which a byte cannot hold; reverse negates them, so (-100, 0, 50) becomes
// (100, 0, -50).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    CORVEL_SCRIPT_OBJECT("TintBy", ActionInterval);
    TintBy* clone() const override { return create(m_duration, m_dr, m_dg, m_db); }
    TintBy* reverse() const override { return create(m_duration, -m_dr, -m_dg, -m_db); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

public:
    TintBy() = default;  // use create()

protected:
    int16_t m_dr = 0, m_dg = 0, m_db = 0;
    int16_t m_fromR = 0, m_fromG = 0, m_fromB = 0;
};

}  // namespace engine
