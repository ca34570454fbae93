/*
 * Stores the control flags, each before needsLayout runs, so that an override lays out from the
 * new state. Only enabling and disabling change the state number.
 */
#include "widgets/control/TvControl.h"

namespace tavrin {

bool TvControl::init() {
    m_nState = kStateNormal;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    return true;
}

void TvControl::setEnabled(bool enabled) {
    m_bEnabled = enabled;
    m_nState = enabled ? kStateNormal : kStateDisabled;
    needsLayout();
}

void TvControl::setSelected(bool selected) {
    m_bSelected = selected;
    needsLayout();
}

void TvControl::setHighlighted(bool highlighted) {
    m_bHighlighted = highlighted;
    needsLayout();
}

}  // namespace tavrin
