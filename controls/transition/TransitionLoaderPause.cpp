#include "controls/transition/TransitionLoaderPause.h"

namespace tavrin {

namespace {
int g_holds = 0;
}  // namespace

int TransitionLoaderPause::activeHolds() { return g_holds; }

void TransitionLoaderPause::hold() {
    if (m_bHeld) return;
    m_bHeld = true;
    ++g_holds;
}

void TransitionLoaderPause::release() {
    if (!m_bHeld) return;
    m_bHeld = false;
    --g_holds;
}

}  // namespace tavrin
