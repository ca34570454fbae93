#pragma once
// Raises EVT_APPLICATION_ENTER_BACKGROUND (true) or
// EVT_APPLICATION_ENTER_FOREGROUND (false) on the process-wide dispatcher.

namespace tavrin {
void dispatchApplicationLifecycleEvent(bool enteringBackground);
}  // namespace tavrin
