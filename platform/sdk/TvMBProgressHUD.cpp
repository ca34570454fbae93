/*
 * Counts shows and hides and tells the shell which indicator state to display. The count belongs
 * to the process, so different objects share it.
 */
#include "platform/sdk/TvMBProgressHUD.h"


#include "platform/shell/ShellBridge.h"

namespace tavrin {

namespace {
int g_showCount = 0;  // rendering thread only
}

TvMBProgressHUD* TvMBProgressHUD::getInstance() {
    static TvMBProgressHUD* instance = [] {
        TvMBProgressHUD* hud = initWithWindow();
        // initWithWindow returns an autoreleased object; this retain keeps the shared one alive.
        hud->retain();
        return hud;
    }();
    return instance;
}

TvMBProgressHUD* TvMBProgressHUD::initWithWindow() {
    auto* hud = new TvMBProgressHUD();
    hud->autorelease();
    return hud;
}

TvMBProgressHUD* TvMBProgressHUD::initWithView() { return initWithWindow(); }

void TvMBProgressHUD::show(bool animated) {
    ++g_showCount;
    corvel::shellBridge()->showProgress(m_bShowBackgroundImage ? 2 : 1);
}

void TvMBProgressHUD::hide(bool animated) {
    // Stops at 0, so a surplus hide cannot cancel a later show.
    if (g_showCount > 0) --g_showCount;
    if (g_showCount == 0) corvel::shellBridge()->showProgress(0);
}

int TvMBProgressHUD::getShowCount() { return g_showCount; }

}  // namespace tavrin
