#pragma once
// How a button's status looks. The button owns its helper; the helper
// serves that button only. Subclasses: TvButtonDarkHelper (the whole
// button darkens), TvButtonMultiPartHelper (child parts "normal", "down",
// "select", "grey" take turns) and TvButtonLuaHelper (a script decides).

#include "engine/base/Ref.h"

namespace tavrin {

class TvBaseButton;

class TvButtonBaseHelper : public engine::Ref {
public:
    CORVEL_SCRIPT_OBJECT("TvButtonBaseHelper", engine::Ref);

    virtual void initWithButton(TvBaseButton* button) { m_pButton = button; }
    virtual void setButtonStatus(int status) { m_nStatus = status; }
    TvBaseButton* getButton() const { return m_pButton; }
    int getStatus() const { return m_nStatus; }

protected:
    TvButtonBaseHelper() = default;
    TvBaseButton* m_pButton = nullptr;  // not counted: the button owns this
    int m_nStatus = -1;
};

// Normal: white; down and selected: dark (210, 210, 210); disabled: as it was.
class TvButtonDarkHelper : public TvButtonBaseHelper {
public:
    static TvButtonDarkHelper* create();
    CORVEL_SCRIPT_OBJECT("TvButtonDarkHelper", TvButtonBaseHelper);
    void setButtonStatus(int status) override;

private:
    TvButtonDarkHelper() = default;
};

}  // namespace tavrin
