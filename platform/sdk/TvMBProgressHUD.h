#pragma once
// The shell's progress indicator. Shows nest: the indicator stays up until
// every show has been matched by a hide (one counter for the process).

#include "engine/base/Ref.h"

namespace tavrin {

class TvMBProgressHUD : public engine::Ref {
public:
    // The shared indicator (made by initWithWindow and kept).
    static TvMBProgressHUD* getInstance();
    static TvMBProgressHUD* initWithWindow();  // autoreleased
    static TvMBProgressHUD* initWithView();    // autoreleased
    CORVEL_SCRIPT_OBJECT("TvMBProgressHUD", engine::Ref);

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, float delay) { hide(animated); }  // no delayed hide on this platform

    void setIsShowBackgroundImage(bool show) { m_bShowBackgroundImage = show; }
    bool getIsShowBackgroundImage() const { return m_bShowBackgroundImage; }
    void setIsDimBackground(bool dim) {}
    void setBgColor(int r, int g, int b, int a) {}

    // Outstanding shows.
    static int getShowCount();

private:
    TvMBProgressHUD() = default;
    bool m_bShowBackgroundImage = false;
};

}  // namespace tavrin
