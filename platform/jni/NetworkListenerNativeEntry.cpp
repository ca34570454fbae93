// Native method of com.tavrin.corvel.NetworkConnectivityListener.

#include "com_tavrin_corvel_NetworkConnectivityListener.h"

#include "platform/jni/JniHelper.h"
#include "platform/shell/HostCallbacks.h"

// Copies the Java status string to UTF-8 and hands it on in the calling thread; a null status
// arrives as an empty string, not as a skipped update.
JNIEXPORT void JNICALL Java_com_tavrin_corvel_NetworkConnectivityListener_nativeUpdateNetworkStatus(JNIEnv* env,
                                                                                                   jclass,
                                                                                                   jstring status) {
    corvel::updateNetworkStatus(corvel::jni::toUtf8(env, status));
}
