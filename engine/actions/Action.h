#pragma once
// Actions: objects that change a node over time, run by the action
// manager once per frame.
//
// Life of an action run on a node: startWithTarget(node), then step(dt)
// every frame until isDone(), then stop(). step() turns time into the
// normalised progress t in [0, 1] and calls update(t); update(0) is the
// start state and update(1) the exact end state.
//
// create() and clone()/copy() return autoreleased objects; reverse()
// returns an autoreleased reversed copy, or null when the action has none.

#include <string>

#include "engine/base/Ref.h"
#include "engine/nodes/Node.h"

namespace engine {

class Action : public Ref {
public:
    CORVEL_SCRIPT_OBJECT("Action", Ref);

    virtual Action* clone() const = 0;
    Action* copy() const { return clone(); }
    virtual Action* reverse() const { return nullptr; }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped; the target is cleared.
    virtual void stop();
    virtual void step(float dt) {}
    virtual void update(float t) {}

    Node* getTarget() const { return m_target; }
    void setTarget(Node* target) { m_target = target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setOriginalTarget(Node* target) { m_originalTarget = target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;
    Node* m_target = nullptr;          // not counted (the manager keeps the node)
    Node* m_originalTarget = nullptr;
    int m_tag = kActionTagInvalid;
};

// An action with a duration (seconds).
class FiniteTimeAction : public Action {
public:
    CORVEL_SCRIPT_CLASS("FiniteTimeAction", Action);
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;
    float m_duration = 0;
};

class ActionInterval;

// Runs an interval action at a changed speed (1 = normal).
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    ~Speed() override;
    CORVEL_SCRIPT_OBJECT("Speed", Action);
    Speed* clone() const override;
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    ActionInterval* getInnerAction() const { return m_inner; }

private:
    Speed() = default;
    ActionInterval* m_inner = nullptr;
    float m_speed = 1;
};

}  // namespace engine
