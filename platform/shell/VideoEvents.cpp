/*
 * Keeps one playback listener per widget index and passes events to it. The map has no lock, so
 * calls must stay on one thread.
 */
#include "platform/shell/VideoEvents.h"

#include <map>

#include "engine/base/Log.h"

namespace corvel {

namespace {
std::map<int, VideoEventListener>& listeners() {
    static auto* byIndex = new std::map<int, VideoEventListener>();
    return *byIndex;
}
}  // namespace

void setVideoEventListener(int index, VideoEventListener listener) { listeners()[index] = std::move(listener); }

void removeVideoEventListener(int index) { listeners().erase(index); }

void deliverVideoEvent(int index, int event) {
    auto it = listeners().find(index);
    // An empty function may be registered; calling it would throw, so it counts as no player.
    if (it == listeners().end() || !it->second) {
        engine::log("video widget %d: event %d with no player", index, event);
        return;
    }
    // A copy: the listener may remove itself.
    VideoEventListener listener = it->second;
    listener(event);
}

}  // namespace corvel
