#pragma once
// A button: a movie clip stopped at creation whose look follows a status
// (1 normal, 2 down, 3 selected, 4 disabled; -1 before init). A finger
// pressing it makes it down, rolling off makes it normal again, rolling
// back makes it down, lifting (or a cancel) makes it normal. Selected and
// disabled are set by the program; a selected button takes no new press,
// a disabled one listens to nothing. Clicks are the base node's
// TOUCH_EVENT_CLICK on the button's dispatcher, as for any node.
//
// The look comes from a helper: by default the parts "normal", "down",
// "select" and "grey" when the clip has a "down" child, else the whole
// button darkening. A button without a "grey" child turns grey (no
// saturation) when disabled.
//
//   local ok = TvBaseButton:create('ui.OkButton')
//   ok:getEventDispatcher():addEventListenerScript(
//       InitStaticInt:getEventTypeFromStr('TOUCH_EVENT_CLICK'), self, self.onOk, 0)
//   ok:setHoldTouchLuaCallBack(self.onRepeat, self, 0.5, 0.1)  -- while held

#include <string>

#include "controls/button/TvButtonBaseHelper.h"
#include "engine/base/RefPtr.h"
#include "host/bridge/TvLuaFunctionDelegate.h"
#include "movieclip/playback/TvMovieClip.h"

namespace tavrin {

class TvEvent;

class TvBaseButton : public TvMovieClip {
public:
    enum Status { kStatusNone = -1, kStatusNormal = 1, kStatusDown = 2, kStatusSelected = 3, kStatusDisabled = 4 };

    CORVEL_SCRIPT_OBJECT("TvBaseButton", TvMovieClip);
    explicit TvBaseButton(const std::string& symbolName) : TvMovieClip(symbolName) {}
    explicit TvBaseButton(const char* symbolName) : TvMovieClip(symbolName) {}
    explicit TvBaseButton(int symbolId) : TvMovieClip(symbolId) {}
    ~TvBaseButton() override;

    // Autoreleased, initialised (a failed init leaves status -1 and no
    // listeners).
    static TvBaseButton* create(const std::string& symbolName);
    static TvBaseButton* create(const char* symbolName);
    static TvBaseButton* create(int symbolId);
    static TvBaseButton* node(const std::string& symbolName) { return create(symbolName); }
    static TvBaseButton* node(const char* symbolName) { return create(symbolName); }
    static TvBaseButton* node(int symbolId) { return create(symbolId); }

    bool init() override;
    void decectWhichStatusSwitchFunc();

    int getButtonStatus() const { return m_nButtonStatus; }
    void setButtonStatus(int status);
    void setIsSelected(bool selected);
    bool getIsSelected() const { return m_nButtonStatus == kStatusSelected; }
    void setIsButtonEnable(bool enable);
    bool getIsButtonEnable() const { return m_bIsButtonEnable; }
    void setIsButtonDisable(bool disable);
    bool getIsButtonDisable() const { return m_nButtonStatus == kStatusDisabled; }
    void enableTouchCallbacks();
    void disableTouchCallbacks();

    void touchDownCallback(TvEvent* event);
    void touchUpCallback(TvEvent* event);
    void touchMoveOutCallback(TvEvent* event);
    void touchMoveInCallback(TvEvent* event);

    // Counted; null clears.
    void setButtonHelper(TvButtonBaseHelper* helper);
    TvButtonBaseHelper* getButtonHelper() const { return m_pButtonHelper.get(); }

    // Calls the pair after `firstDelay` seconds of holding, then every
    // `repeatInterval` seconds while the button stays down (one call a
    // frame at most).
    void setHoldTouchLuaCallBack(int handler, int target, float firstDelay, float repeatInterval);
    void cancelHoldTouchLuaCallBack();
    void calculateDetTimeAndCallHoldTouch(float dt);

    void setIsAutoColorMaskEnable(bool) {}
    void enableTouchAnyway(bool anyway) { m_bTouchAnyway = anyway; }

    // A dragging scroll view pops the button under the finger back up.
    static void resetCurrentTouchButton();
    static void disableAllTouch(bool disable) { _disableAllTouch = disable; }
    static TvBaseButton* getCurrentTouchButton() { return m_currentTouchButton; }

    int buttonIntName = -1;
    std::string buttonStrName;

    static bool _disableAllTouch;
    static bool defaultAutoColorMaskEnable;

private:
    // Whether a new press may be taken now.
    bool mayTakePress() const;
    void mapRollListeners();
    void unmapRollListeners();
    void unmapTouchListeners();

    int m_nButtonStatus = kStatusNone;
    bool m_bIsButtonEnable = false;
    engine::RefPtr<TvButtonBaseHelper> m_pButtonHelper;
    engine::RefPtr<TvLuaFunctionDelegate> m_pHoldTouchDelegate;
    float m_fHoldFirstDelay = -1;
    float m_fHoldRepeatInterval = -1;
    bool m_bWasPressed = false;
    float m_fHeldTime = 0;
    bool m_bHoldFired = false;
    bool m_bTouchAnyway = false;

    static TvBaseButton* m_currentTouchButton;  // not counted
};

}  // namespace tavrin
