// Playback events of the shell's video widgets (com.tavrin.corvel.VideoHelper).

#include "com_tavrin_corvel_VideoHelper.h"

#include "platform/shell/HostCallbacks.h"

// Forwards the widget index and event number unchanged, on the thread Java calls from; without a
// videoEvent hook the event is dropped.
JNIEXPORT void JNICALL Java_com_tavrin_corvel_VideoHelper_nativeExecuteVideoCallback(JNIEnv*, jclass, jint index,
                                                                                     jint event) {
    auto hooks = corvel::hostEntryPoints();
    if (hooks->videoEvent) hooks->videoEvent(index, event);
}
