/*
 * Turns a switch to background or foreground into one event on the process-wide dispatcher.
 */
#include "events/dispatch/ApplicationLifecycleEvents.h"

#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "host/constants/EventTypes.h"

namespace tavrin {

void dispatchApplicationLifecycleEvent(bool enteringBackground) {
    const int type = enteringBackground ? EVT_APPLICATION_ENTER_BACKGROUND : EVT_APPLICATION_ENTER_FOREGROUND;
    TvBaseEventDispatcher* dispatcher = TvBaseEventDispatcher::instance();
    // With no listener for this type, no event object is created at all.
    if (!dispatcher->hasEventListener(type)) return;
    dispatcher->dispatchEvent(TvEvent::gerTvEvent(type));
}

}  // namespace tavrin
