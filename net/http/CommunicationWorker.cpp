/*
 * Runs queued tasks on its own thread and reports when it has nothing left. addPendingTask appends
 * and signals; the thread takes the oldest task, runs it with the mutex released, then files it
 * under finishedTasks for the owner to drain. One mutex guards both lists and busy, and
 * StartInternalThread creates it, so that call must come before those that lock.
 */
#include "net/http/CommunicationWorker.h"

#include <time.h>

#include <cstdio>

#include "net/http/CommunicationTask.h"

CommunicationWorker::CommunicationWorker() {
    pthread_cond_init(&m_workAvailable, nullptr);
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // waitIdle computes its deadline on this clock, so a change of the system time cannot stretch
    // or cut the wait.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&m_becameIdle, &attributes);
    pthread_condattr_destroy(&attributes);
}

CommunicationWorker::~CommunicationWorker() {
    pthread_cond_destroy(&m_workAvailable);
    pthread_cond_destroy(&m_becameIdle);
}

void CommunicationWorker::addPendingTask(CommunicationTask* task) {
    pthread_mutex_lock(&m_mutex);
    pendingTasks.push_back(task);
    pthread_cond_signal(&m_workAvailable);
    pthread_mutex_unlock(&m_mutex);
}

bool CommunicationWorker::isIdle() {
    pthread_mutex_lock(&m_mutex);
    bool idle = busy == 0 && pendingTasks.empty();
    pthread_mutex_unlock(&m_mutex);
    return idle;
}

bool CommunicationWorker::waitIdle(int timeoutMs) {
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    // Whole seconds must be carried out of the nanoseconds: at 900000000 ns, 1500 ms gives
    // 2400000000, which becomes 2 s and 400000000 ns.
    long long ns = deadline.tv_nsec + static_cast<long long>(timeoutMs > 0 ? timeoutMs : 0) * 1000000LL;
    deadline.tv_sec += static_cast<time_t>(ns / 1000000000LL);
    deadline.tv_nsec = static_cast<long>(ns % 1000000000LL);
    pthread_mutex_lock(&m_mutex);
    while (busy != 0 || !pendingTasks.empty()) {
        if (pthread_cond_timedwait(&m_becameIdle, &m_mutex, &deadline) != 0) break;
    }
    bool idle = busy == 0 && pendingTasks.empty();
    pthread_mutex_unlock(&m_mutex);
    return idle;
}

void CommunicationWorker::InternalThreadEntry() {
    pthread_mutex_lock(&m_mutex);
    for (;;) {
        currentTask = nullptr;
        // One pass: take the oldest task, or record idleness and wait. The
        // pass that follows a finished task runs in the same locked section
        // that hands the task over, so `busy` is never stale once a task has
        // been reported.
        if (pendingTasks.empty()) {
            busy = 0;
            pthread_cond_broadcast(&m_becameIdle);
            pthread_cond_wait(&m_workAvailable, &m_mutex);
            continue;
        }
        currentTask = pendingTasks.front();
        pendingTasks.erase(pendingTasks.begin());
        busy = 1;
        pthread_mutex_unlock(&m_mutex);

        // workerId is the number asked for, not the clamped one, so a file task may print
        // worker[1] while worker 0 runs it.
        std::printf("worker[%d] task[%d] begin\n", currentTask->workerId, currentTask->id);
        currentTask->begin();
        std::printf("worker[%d] task[%d] finished\n", currentTask->workerId, currentTask->id);

        pthread_mutex_lock(&m_mutex);
        // Once the mutex is released the owner may delete this task, so the loop top clears or
        // replaces currentTask before that happens.
        finishedTasks.push_back(currentTask);
    }
}
