#pragma once
// A full-screen node that can take touches. With touch enabled and while
// running, it registers with the director's touch dispatcher: by default
// as an all-touches (standard) delegate, or, in TouchMode::ONE_BY_ONE, as
// a targeted delegate with the layer's touch priority and swallow switch.
// Subclasses override registerWithTouchDispatcher to register otherwise.
// Accelerometer and keypad switches register the layer for those inputs.

#include "engine/nodes/Node.h"
#include "engine/touch/TouchDelegates.h"

namespace engine {

enum class TouchMode { ALL_AT_ONCE, ONE_BY_ONE };

class Layer : public Node,
              public TargetedTouchDelegate,
              public StandardTouchDelegate,
              public AccelerometerDelegate {
public:
    static Layer* create();
    static Layer* node() { return create(); }
    bool init() override;
    ~Layer() override;
    CORVEL_SCRIPT_OBJECT("Layer", Node);

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    virtual void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    virtual void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    virtual void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }

    virtual void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return m_accelerometerEnabled; }

    // Registers this layer with the touch dispatcher (called on enter and
    // when touch is enabled while running). Override to register otherwise.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

    // Touch callbacks: nothing is claimed by default.
    bool onTouchBegan(Touch* touch, TouchEvent* event) override { return false; }
    void onTouchMoved(Touch* touch, TouchEvent* event) override {}
    void onTouchEnded(Touch* touch, TouchEvent* event) override {}
    void onTouchCancelled(Touch* touch, TouchEvent* event) override {}
    void onTouchesBegan(const std::vector<Touch*>& touches, TouchEvent* event) override {}
    void onTouchesMoved(const std::vector<Touch*>& touches, TouchEvent* event) override {}
    void onTouchesEnded(const std::vector<Touch*>& touches, TouchEvent* event) override {}
    void onTouchesCancelled(const std::vector<Touch*>& touches, TouchEvent* event) override {}
    void didAccelerate(const Acceleration& sample) override {}

protected:
    Layer() = default;
    bool m_touchEnabled = false;
    bool m_registeredTouch = false;
    TouchMode m_touchMode = TouchMode::ALL_AT_ONCE;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
    bool m_accelerometerEnabled = false;
};

}  // namespace engine
