/*
 * Counts the open holds of all instances in g_holds, pausing the shared loader when the count
 * leaves 0 and resuming it when it returns there.
 */
#include "controls/transition/TransitionLoaderPause.h"

#include "movieclip/loader/TvAsyncSpriteLoader.h"

namespace tavrin {

namespace {
int g_holds = 0;
}  // namespace

int TransitionLoaderPause::activeHolds() { return g_holds; }

void TransitionLoaderPause::hold() {
    // Repeated calls count once, so a single release() balances them.
    if (m_bHeld) return;
    m_bHeld = true;
    if (g_holds++ == 0) TvAsyncSpriteLoader::instance()->pauseLoader();
}

void TransitionLoaderPause::release() {
    if (!m_bHeld) return;
    m_bHeld = false;
    if (--g_holds == 0) TvAsyncSpriteLoader::instance()->resumeLoader();
}

}  // namespace tavrin
