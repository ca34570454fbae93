/*
 * Starts a detached thread that runs the subclass's InternalThreadEntry on this object, which must
 * therefore be fully constructed before the start and outlive the thread.
 */
#include "net/http/MyThreadClass.h"

MyThreadClass::~MyThreadClass() {
    if (m_bMutexReady) pthread_mutex_destroy(&m_mutex);
}

bool MyThreadClass::StartInternalThread() {
    if (!m_bMutexReady) {
        if (pthread_mutex_init(&m_mutex, nullptr) != 0) return false;
        m_bMutexReady = true;
    }
    if (pthread_create(&m_thread, nullptr, InternalThreadEntryFunc, this) != 0) return false;
    pthread_detach(m_thread);
    return true;
}

void* MyThreadClass::InternalThreadEntryFunc(void* self) {
    static_cast<MyThreadClass*>(self)->InternalThreadEntry();
    return nullptr;
}
