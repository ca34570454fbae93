#pragma once
// Base of background workers: one thread and one mutex guarding whatever the
// subclass shares with other threads.

#include <pthread.h>

class MyThreadClass {
public:
    MyThreadClass() = default;
    virtual ~MyThreadClass();
    MyThreadClass(const MyThreadClass&) = delete;
    MyThreadClass& operator=(const MyThreadClass&) = delete;

    // Initialises the mutex, then starts the thread (detached: workers live
    // for the process). False when the thread could not be created.
    bool StartInternalThread();

    pthread_t threadHandle() const { return m_thread; }

protected:
    virtual void InternalThreadEntry() = 0;

    pthread_t m_thread{};
    pthread_mutex_t m_mutex;
    bool m_bMutexReady = false;

private:
    static void* InternalThreadEntryFunc(void* self);
};
