#pragma once
// A script function that receives a layer's touches.
//
// Registered with the touch dispatcher next to the layer. It reacts only
// while the layer is running, visible and touch enabled. Single touches
// call f("began" | "moved" | "ended" | "cancelled", x, y) (GL
// coordinates; "began" claims the touch when f returns true); multi-touch
// handlers get f(phase, {x1, y1, id1, x2, y2, id2, ...}). The handler goes
// when the layer is destroyed or the script unregisters it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/script/bindings/ScriptCallback.h"
#include "engine/touch/TouchDelegates.h"

namespace engine {
class Layer;

namespace script {

class ScriptTouchHandler : public TargetedTouchDelegate, public StandardTouchDelegate {
public:
    // Replaces the layer's handler, if any.
    static void attach(Layer* layer, ScriptCallback callback, bool multiTouches, int priority, bool swallows);
    static void detach(Layer* layer);
    static size_t handlerCount();

    ~ScriptTouchHandler() override;
    // Leaves the dispatcher and forgets the layer (it may be dying).
    void shutdown();

    bool onTouchBegan(Touch* touch, TouchEvent* event) override;
    void onTouchMoved(Touch* touch, TouchEvent* event) override;
    void onTouchEnded(Touch* touch, TouchEvent* event) override;
    void onTouchCancelled(Touch* touch, TouchEvent* event) override;
    void onTouchesBegan(const std::vector<Touch*>& touches, TouchEvent* event) override;
    void onTouchesMoved(const std::vector<Touch*>& touches, TouchEvent* event) override;
    void onTouchesEnded(const std::vector<Touch*>& touches, TouchEvent* event) override;
    void onTouchesCancelled(const std::vector<Touch*>& touches, TouchEvent* event) override;

private:
    ScriptTouchHandler(Layer* layer, ScriptCallback callback, bool multiTouches);
    bool active() const;
    int single(const char* phase, Touch* touch);
    void multi(const char* phase, const std::vector<Touch*>& touches);

    Layer* m_layer;
    ScriptCallback m_callback;
    bool m_multiTouches;
    bool m_registered = false;
};

}  // namespace script
}  // namespace engine
