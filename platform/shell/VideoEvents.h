#pragma once
// Playback events of the shell's video widgets, routed to whoever plays the
// widget of that index (HostEntryPoints::videoEvent ends here).
//
// Events: 0 playing, 1 paused, 2 stopped, 3 completed, 4 failed (the
// shell's numbering). Rendering thread only.

#include <functional>

namespace corvel {

using VideoEventListener = std::function<void(int event)>;

void setVideoEventListener(int index, VideoEventListener listener);
void removeVideoEventListener(int index);
// The listener of `index` hears the event; with none, it is logged.
void deliverVideoEvent(int index, int event);

}  // namespace corvel
