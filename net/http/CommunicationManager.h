#pragma once
// Process-wide queue of background HTTP tasks. Tasks are created, queued,
// polled and removed on the rendering thread; one worker thread runs them.
// Finished ids come out of getFinishedTaskID in completion order, once each.

#include <deque>
#include <map>
#include <set>
#include <vector>

#include "engine/script/ScriptType.h"

class CommunicationTask;
class CommunicationWorker;

class CommunicationManager {
public:
    CORVEL_SCRIPT_CLASS("CommunicationManager");
    static CommunicationManager* instance();

    // Initialises libcurl and starts the worker; false (and no worker) when
    // libcurl cannot be initialised or the thread cannot be started.
    bool init();

    // Takes ownership. The task runs on worker `workerId`, clamped to the
    // workers that exist.
    void addTask(CommunicationTask* task);
    int addJsonTaskWithTimeout(const char* body, const char* url, int timeoutMs, int workerId);
    int addJsonTask(const char* body, const char* url, int workerId);
    int addFileTask(const char* localPath, const char* url, int workerId);
    void uploadFile(const char* localPath, const char* url);

    // 0 when worker 0 runs nothing and has nothing waiting, else -1.
    int getFreeWorkerID();
    // Waits up to `timeoutMs` for the worker to finish what is queued (a
    // short-lived process lets its last requests leave). True when idle.
    bool waitUntilIdle(int timeoutMs);
    // Oldest finished, unreported task id, or -1.
    int getFinishedTaskID();
    // A task still queued or running reads as not yet run: status 0, empty
    // message, no response.
    int getFinishedTaskStatus(int id);
    const char* getTaskCURLErrorMessage(int id);
    const char* getJsonTaskResponse(int id);
    // Deletes a finished task. Ids of tasks still queued or running are
    // ignored: the worker may be using them.
    void removeFinishedTask(int id);

    static CommunicationManager* m_instance;

    std::vector<CommunicationWorker*> workers;
    std::map<int, CommunicationTask*> tasksById;
    std::deque<int> finishedIds;

private:
    CommunicationManager() = default;
    // Ids the worker has handed back (reported or not): only these tasks are
    // read or deleted, the others may be in the worker's hands.
    std::set<int> collected;
};
