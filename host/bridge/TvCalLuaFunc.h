#pragma once
// Instant action that calls a script pair when it runs.

#include "engine/actions/ActionInstant.h"
#include "host/bridge/TvLuaFunctionDelegate.h"

namespace tavrin {

class TvCalLuaFunc : public engine::ActionInstant {
public:
    // Autoreleased; null when the delegate cannot be made.
    static TvCalLuaFunc* create(int target, int func);
    static TvCalLuaFunc* actionWithLuaFunc(int target, int func) { return create(target, func); }
    ~TvCalLuaFunc() override;

    // Replaces the held delegate; false for null.
    bool initWithLuaFuncDelegate(TvLuaFunctionDelegate* delegate);
    TvLuaFunctionDelegate* getLuaFuncDelegate() const { return m_pDelegate; }

    // The copy shares the delegate (the pair is released once, by the last).
    TvCalLuaFunc* clone() const override;
    TvCalLuaFunc* copyWithZone() const { return clone(); }
    void startWithTarget(engine::Node* target) override;
    // Calls the pair (executeTvLuaActionFunc) when a delegate is held.
    virtual void execute();

    CORVEL_SCRIPT_OBJECT("TvCalLuaFunc", engine::ActionInstant);

protected:
    TvCalLuaFunc() = default;

private:
    TvLuaFunctionDelegate* m_pDelegate = nullptr;
};

}  // namespace tavrin
