#pragma once
// Hands every status change to a script function (called with the status
// as a number: 1 normal, 2 down, 3 selected, 4 disabled); the look is then
// entirely the script's.
//
//   local helper = TvButtonLuaHelper:create()
//   helper:setButtonStatusCall(function(self, status) ... end, self)
//   button:setButtonHelper(helper)

#include "controls/button/TvButtonBaseHelper.h"
#include "engine/base/RefPtr.h"
#include "host/bridge/TvLuaFunctionDelegate.h"

namespace tavrin {

class TvButtonLuaHelper : public TvButtonBaseHelper {
public:
    static TvButtonLuaHelper* create();
    CORVEL_SCRIPT_OBJECT("TvButtonLuaHelper", TvButtonBaseHelper);

    void setButtonStatusCall(int handler, int target);
    void setButtonStatus(int status) override;

private:
    TvButtonLuaHelper() = default;
    engine::RefPtr<TvLuaFunctionDelegate> m_pStatusCallback;
};

}  // namespace tavrin
