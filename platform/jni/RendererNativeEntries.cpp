// Native methods of the shell's GL renderer (com.tavrin.corvel.CorvelRenderer):
// surface, frames, touches and pause/resume, all on the GL thread.

#include "com_tavrin_corvel_CorvelRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/shell/HostCallbacks.h"

using corvel::TouchPhase;
using corvel::TouchPoint;

namespace {

// Common end of all four touch entries. An empty list or an unset hook drops the event, so the
// host never sees a touch call without touches.
void deliver(TouchPhase phase, const std::vector<TouchPoint>& touches) {
    // The hooks are fetched once per event, so the test and the call below use the same object.
    auto hooks = corvel::hostEntryPoints();
    if (hooks->touches && !touches.empty()) hooks->touches(phase, touches);
}

// Wraps a single touch in a list of one, so begin and end reach the host in the same form as move
// and cancel.
void deliverOne(TouchPhase phase, jint id, jfloat x, jfloat y) { deliver(phase, {TouchPoint{id, x, y}}); }

// Only as many touches as every array holds.
void deliverArrays(JNIEnv* env, TouchPhase phase, jintArray ids, jfloatArray xs, jfloatArray ys) {
    // JNI array functions do not accept null, so an event lacking any of the arrays is dropped
    // whole.
    if (!ids || !xs || !ys) return;
    // With lengths 3, 2 and 3 the count is 2, which keeps all three region copies below within
    // bounds.
    jsize count = std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    if (count <= 0) return;
    std::vector<jint> idValues(static_cast<size_t>(count));
    std::vector<jfloat> xValues(static_cast<size_t>(count));
    std::vector<jfloat> yValues(static_cast<size_t>(count));
    // The region calls copy into our own vectors, so there are no pinned array elements to release
    // on the early return.
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(xs, 0, count, xValues.data());
    env->GetFloatArrayRegion(ys, 0, count, yValues.data());
    if (env->ExceptionCheck()) {
        // Cleared here so that it is not thrown in the Java caller once the native method returns.
        env->ExceptionClear();
        return;
    }
    std::vector<TouchPoint> touches;
    touches.reserve(static_cast<size_t>(count));
    // The arrays run in parallel: entry i of each one describes the same touch.
    for (jsize i = 0; i < count; ++i) touches.push_back({idValues[i], xValues[i], yValues[i]});
    deliver(phase, touches);
}

}  // namespace

// Passes the surface size on unchanged; without a rendererInit hook it is not kept for later.
JNIEXPORT void JNICALL Java_com_tavrin_corvel_CorvelRenderer_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    auto hooks = corvel::hostEntryPoints();
    if (hooks->rendererInit) hooks->rendererInit(width, height);
}

// Runs the host's frame within this call, so Java waits until the hook returns.
JNIEXPORT void JNICALL Java_com_tavrin_corvel_CorvelRenderer_nativeRender(JNIEnv*, jclass) {
    auto hooks = corvel::hostEntryPoints();
    if (hooks->render) hooks->render();
}

JNIEXPORT void JNICALL Java_com_tavrin_corvel_CorvelRenderer_nativeOnPause(JNIEnv*, jclass) {
    auto hooks = corvel::hostEntryPoints();
    if (hooks->pause) hooks->pause();
}

JNIEXPORT void JNICALL Java_com_tavrin_corvel_CorvelRenderer_nativeOnResume(JNIEnv*, jclass) {
    auto hooks = corvel::hostEntryPoints();
    if (hooks->resume) hooks->resume();
}

JNIEXPORT void JNICALL Java_com_tavrin_corvel_CorvelRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id, jfloat x,
                                                                               jfloat y) {
    deliverOne(TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_com_tavrin_corvel_CorvelRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x,
                                                                             jfloat y) {
    deliverOne(TouchPhase::Ended, id, x, y);
}

// One call carries all the moved touches, which reach the host together as one list.
JNIEXPORT void JNICALL Java_com_tavrin_corvel_CorvelRenderer_nativeTouchesMove(JNIEnv* env, jclass, jintArray ids,
                                                                              jfloatArray xs, jfloatArray ys) {
    deliverArrays(env, TouchPhase::Moved, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_tavrin_corvel_CorvelRenderer_nativeTouchesCancel(JNIEnv* env, jclass, jintArray ids,
                                                                                jfloatArray xs, jfloatArray ys) {
    deliverArrays(env, TouchPhase::Cancelled, ids, xs, ys);
}
