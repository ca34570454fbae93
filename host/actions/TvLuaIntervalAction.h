#pragma once
// Interval action that calls a script pair at its start (with 0) and on
// every step (with the elapsed fraction t), passing the target node.

#include "engine/actions/ActionInterval.h"
#include "host/bridge/TvLuaFunctionDelegate.h"

namespace tavrin {

class TvLuaIntervalAction : public engine::ActionInterval {
public:
    // Autoreleased; null when the pair cannot be held.
    static TvLuaIntervalAction* actionWithDuration(float duration, int target, int function);
    ~TvLuaIntervalAction() override;

    bool initWithDuration(float duration, int target, int function);
    // Replaces the held delegate (retains the new one first); false for null.
    bool initWithLuaFuncDelegate(TvLuaFunctionDelegate* delegate);
    TvLuaFunctionDelegate* getLuaFuncDelegate() const { return m_pDelegate; }

    // The copy shares the delegate: the pair is released once, by the last.
    TvLuaIntervalAction* clone() const override;
    TvLuaIntervalAction* copyWithZone() const { return clone(); }
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    CORVEL_SCRIPT_OBJECT("TvLuaIntervalAction", engine::ActionInterval);

protected:
    TvLuaIntervalAction() = default;

private:
    void call(float t);

    TvLuaFunctionDelegate* m_pDelegate = nullptr;
};

}  // namespace tavrin
