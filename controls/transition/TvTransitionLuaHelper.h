#pragma once
// A helper whose views a script animates: the container's timing as the
// base helper's, with the script's in and out functions called as each
// transition starts.

#include "controls/transition/TvTransitionBaseHelper.h"

namespace tavrin {

class TvTransitionLuaHelper : public TvTransitionBaseHelper {
public:
    static TvTransitionLuaHelper* create(float inTime, float outTime);
    CORVEL_SCRIPT_OBJECT("TvTransitionLuaHelper", TvTransitionBaseHelper);

    void setTransInLuaCall(int target, int handler);
    void setTransOutLuaCall(int target, int handler);
    void startTransitionIn(bool reverse) override;
    void startTransitionOut(bool reverse) override;

private:
    TvTransitionLuaHelper() = default;
    engine::RefPtr<TvLuaFunctionDelegate> m_pTransInLuaCall;
    engine::RefPtr<TvLuaFunctionDelegate> m_pTransOutLuaCall;
};

}  // namespace tavrin
