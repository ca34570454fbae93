#pragma once
// A group of buttons of which at most one is selected. A change of the
// selection is told as EVT_TABCONTROL_CHANGE_SELECT (the new index) on the
// control's dispatcher, when it has one already (the dispatcher centre's;
// none is made here).
//
// Current index -1: none selected, -2: all unselected on request. While
// the current index names no button (and is not -2) the default index is
// selected. Indices outside the list change nothing.

#include "engine/base/RefPtr.h"
#include "engine/containers/Array.h"
#include "controls/button/TvBaseButton.h"

namespace tavrin {

class TvTabControl : public engine::Ref {
public:
    static constexpr int kNoneSelected = -1;
    static constexpr int kAllUnselected = -2;

    // Empty: default and current index -1, nothing selected.
    static TvTabControl* node();
    static TvTabControl* create() { return node(); }
    static TvTabControl* node(engine::Array* buttons, int currentIndex, int defaultIndex);
    static TvTabControl* create(engine::Array* buttons, int currentIndex, int defaultIndex) {
        return node(buttons, currentIndex, defaultIndex);
    }
    CORVEL_SCRIPT_OBJECT("TvTabControl", engine::Ref);

    // -1 appends; returns the index used, -1 when nothing was added.
    int addElement(TvBaseButton* button, int index);
    // -1 removes the last.
    void removeElement(int index);
    void removeElement(TvBaseButton* button);
    void removeAllElements();
    void exchangeElements(int a, int b);
    void changeSelected(int index);
    void changeSelected(TvBaseButton* button);
    void unselectAll();
    void setDefaultIndex(int index) { m_nDefaultIndex = index; }
    int getDefaultIndex() const { return m_nDefaultIndex; }
    void setCurrentIndex(int index);
    int getCurrentIndex() const { return m_nCurrentIndex; }
    // Kept counted (the old list is let go).
    void setButtons(engine::Array* buttons);
    engine::Array* getButtons() const { return m_pButtons.get(); }
    TvBaseButton* getBtnByIndex(int index) const;
    int indexOfButton(const TvBaseButton* button) const;
    int buttonCount() const { return m_pButtons ? static_cast<int>(m_pButtons->count()) : 0; }
    void refreshStatus();

    TvTabControl(engine::Array* buttons, int currentIndex, int defaultIndex);

private:
    engine::RefPtr<engine::Array> m_pButtons;
    int m_nCurrentIndex;
    int m_nDefaultIndex;
};

}  // namespace tavrin
