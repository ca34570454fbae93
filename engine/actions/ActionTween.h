#pragma once
// Tween of a named property: the target implements ActionTweenDelegate and
// receives updateTweenAction(value, key) every step, value going from
// `from` to exactly `to` (a widget tweens "zoomScale").

#include <string>

#include "engine/actions/ActionInterval.h"

namespace engine {

class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    CORVEL_SCRIPT_OBJECT("ActionTween", ActionInterval);
    ActionTween* clone() const override { return create(m_duration, m_key, m_from, m_to); }
    ActionTween* reverse() const override { return create(m_duration, m_key, m_to, m_from); }
    // Logs and does nothing on a target that is not an ActionTweenDelegate.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const std::string& getKey() const { return m_key; }

private:
    ActionTween() = default;
    std::string m_key;
    float m_from = 0, m_to = 0, m_delta = 0;
    ActionTweenDelegate* m_delegate = nullptr;
};

}  // namespace engine
