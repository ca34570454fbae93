#include "net/http/CommunicationWorker.h"

#include <cstdio>

#include "net/http/CommunicationTask.h"

CommunicationWorker::CommunicationWorker() { pthread_cond_init(&m_workAvailable, nullptr); }

CommunicationWorker::~CommunicationWorker() { pthread_cond_destroy(&m_workAvailable); }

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
            pthread_cond_wait(&m_workAvailable, &m_mutex);
            continue;
        }
        currentTask = pendingTasks.front();
        pendingTasks.erase(pendingTasks.begin());
        busy = 1;
        pthread_mutex_unlock(&m_mutex);

        std::printf("worker[%d] task[%d] begin\n", currentTask->workerId, currentTask->id);
        currentTask->begin();
        std::printf("worker[%d] task[%d] finished\n", currentTask->workerId, currentTask->id);

        pthread_mutex_lock(&m_mutex);
        finishedTasks.push_back(currentTask);
    }
}
