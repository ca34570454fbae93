/*
 * Gives immediate changes the same interface as timed actions, so that they can stand in a
 * Sequence or be repeated. ActionInstant turns a step into update(1), and the subclasses put their
 * effect there. None of them remembers having run, so calling update() again repeats the effect; a
 * container has to call it once per pass.
 */
#pragma once
// Actions that happen at once (duration 0): done after their first step.

#include <functional>

#include "engine/actions/Action.h"
#include "engine/script/ScriptType.h"

namespace engine {

// Sequence recognises this type with a dynamic_cast and skips further updates in the same pass. A
// one-shot action derived from something else would not get that treatment.
class ActionInstant : public FiniteTimeAction {
public:
    CORVEL_SCRIPT_CLASS("ActionInstant", FiniteTimeAction);
    ActionInstant* clone() const override = 0;
    // A plain copy is the fallback for actions without an opposite; Show and Hide override it to
    // return each other.
    ActionInstant* reverse() const override { return clone(); }
    bool isDone() const override { return true; }
    void step(float dt) override { update(1); }

protected:
    ActionInstant() = default;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;
    void update(float t) override;
    CORVEL_SCRIPT_OBJECT("Show", ActionInstant);
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;
    void update(float t) override;
    CORVEL_SCRIPT_OBJECT("Hide", ActionInstant);
};

// A second update in the same pass would undo the first. The inherited reverse() is another
// toggle, which does restore the earlier state.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override { return create(); }
    void update(float t) override;
    CORVEL_SCRIPT_OBJECT("ToggleVisibility", ActionInstant);
};

// Removes the target from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override { return create(m_cleanup); }
    void update(float t) override;
    CORVEL_SCRIPT_OBJECT("RemoveSelf", ActionInstant);

private:
    bool m_cleanup = true;
};

// The old position is not recorded, so reverse() places the node at the same point again.
class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    Place* clone() const override { return create(m_position); }
    void update(float t) override;
    CORVEL_SCRIPT_OBJECT("Place", ActionInstant);

private:
    Point m_position;
};

// Calls a native function (once per run).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override { return create(m_function); }
    void update(float t) override;
    // Needs no target, so it can also be called directly, without running the action.
    void execute();
    CORVEL_SCRIPT_OBJECT("CallFunc", ActionInstant);

protected:
    // May be empty, in which case running the action does nothing.
    std::function<void()> m_function;
};

// Calls a native function with the target.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override { return create(m_function); }
    void update(float t) override;
    CORVEL_SCRIPT_OBJECT("CallFuncN", ActionInstant);

protected:
    std::function<void(Node*)> m_function;
};

}  // namespace engine
