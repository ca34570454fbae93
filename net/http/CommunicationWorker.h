#pragma once
// The queue's worker: runs pending tasks one at a time, oldest first, and
// hands each finished task back through `finishedTasks`. While there is
// nothing to do it sleeps on a condition variable; `addPendingTask` wakes it.

#include <vector>

#include "net/http/MyThreadClass.h"

class CommunicationTask;

class CommunicationWorker : public MyThreadClass {
public:
    CommunicationWorker();
    ~CommunicationWorker() override;

    // Rendering-thread side; each takes the worker's mutex.
    void addPendingTask(CommunicationTask* task);
    // True when the latest pass took no task and nothing is waiting.
    bool isIdle();
    // Blocks until isIdle() holds or `timeoutMs` has passed; the result is
    // isIdle() at return.
    bool waitIdle(int timeoutMs);
    // Hands the finished tasks, oldest first, to `visit` under the mutex and
    // forgets them; `visit` must not call back into the worker.
    template <typename Visit>
    void drainFinished(Visit visit) {
        pthread_mutex_lock(&m_mutex);
        for (CommunicationTask* task : finishedTasks) visit(task);
        finishedTasks.clear();
        pthread_mutex_unlock(&m_mutex);
    }

    int index = 0;
    CommunicationTask* currentTask = nullptr;  // worker thread only
    int busy = 0;
    std::vector<CommunicationTask*> pendingTasks;
    std::vector<CommunicationTask*> finishedTasks;

protected:
    void InternalThreadEntry() override;

private:
    pthread_cond_t m_workAvailable;
    pthread_cond_t m_becameIdle;  // on the monotonic clock
};
