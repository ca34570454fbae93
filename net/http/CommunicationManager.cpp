/*
 * Queues HTTP tasks for a background worker and lets the caller poll for their outcome. The add
 * methods build a task and pass it to addTask, which gives it to a worker and records it by id.
 * Results come back when getFinishedTaskID drains the worker: a drained id enters collected, and
 * from then on its status, message and response can be read and the task removed. The id
 * containers have no lock of their own, so calls must stay on one thread.
 */
#include "net/http/CommunicationManager.h"

#include <curl/curl.h>

#include <algorithm>

#include "net/http/CommunicationTask.h"
#include "net/http/CommunicationWorker.h"
#include "net/http/FileCommunicationTask.h"
#include "net/http/JsonCommunicationTask.h"
#include "net/http/UploadCommunicationTask.h"

CommunicationManager* CommunicationManager::m_instance = nullptr;

CommunicationManager* CommunicationManager::instance() {
    if (!m_instance) {
        m_instance = new CommunicationManager();
        // The result is not kept: if init fails the instance stays without workers, addTask then
        // deletes what it is given, and lookups by id return -1 or null.
        m_instance->init();
    }
    return m_instance;
}

bool CommunicationManager::init() {
    if (!workers.empty()) return true;
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) return false;
    auto* worker = new CommunicationWorker();
    worker->index = 0;
    if (!worker->StartInternalThread()) {
        delete worker;
        return false;
    }
    workers.push_back(worker);
    return true;
}

void CommunicationManager::addTask(CommunicationTask* task) {
    if (!task) return;
    if (workers.empty()) {
        // Nothing would ever run or report it.
        delete task;
        return;
    }
    int last = static_cast<int>(workers.size()) - 1;
    int index = std::clamp(task->workerId, 0, last);
    int id = task->id;  // read before the worker may start on it
    workers[index]->addPendingTask(task);
    // Recording the task after queueing it is enough even if the worker finishes first, because
    // finished tasks are collected on this same thread.
    tasksById[id] = task;
}

int CommunicationManager::addJsonTaskWithTimeout(const char* body, const char* url, int timeoutMs, int workerId) {
    auto* task = new JsonCommunicationTask(body, url);
    task->workerId = workerId;
    // A negative value keeps the task's default of 30000 ms; 0 is passed on, and libcurl takes it
    // as no limit.
    if (timeoutMs >= 0) task->timeoutMs = timeoutMs;
    int id = task->id;
    addTask(task);
    return id;
}

int CommunicationManager::addJsonTask(const char* body, const char* url, int workerId) {
    return addJsonTaskWithTimeout(body, url, -1, workerId);
}

int CommunicationManager::addFileTask(const char* localPath, const char* url, int workerId) {
    auto* task = new FileCommunicationTask(localPath, url);
    task->workerId = workerId;
    int id = task->id;
    addTask(task);
    return id;
}

void CommunicationManager::uploadFile(const char* localPath, const char* url) {
    addTask(new UploadCommunicationTask(localPath, url));
}

int CommunicationManager::getFreeWorkerID() {
    if (workers.empty()) return -1;
    return workers[0]->isIdle() ? 0 : -1;
}

bool CommunicationManager::waitUntilIdle(int timeoutMs) {
    if (workers.empty()) return true;
    return workers[0]->waitIdle(timeoutMs);
}

int CommunicationManager::getFinishedTaskID() {
    if (!workers.empty()) {
        workers[0]->drainFinished([this](CommunicationTask* task) {
            // Must precede the removal below, since removeFinishedTask ignores ids that are not in
            // collected. If tasks 4 (releaseWhenFinished) and 5 are drained together and nothing
            // was waiting before, 4 is deleted here and the call returns 5.
            collected.insert(task->id);
            if (task->releaseWhenFinished) {
                removeFinishedTask(task->id);
            } else {
                finishedIds.push_back(task->id);
            }
        });
    }
    if (finishedIds.empty()) return -1;
    int id = finishedIds.front();
    finishedIds.pop_front();
    return id;
}

int CommunicationManager::getFinishedTaskStatus(int id) {
    auto it = tasksById.find(id);
    if (it == tasksById.end()) return -1;
    // 0 means both success and not yet run; the id coming out of getFinishedTaskID tells them
    // apart.
    return collected.count(id) ? it->second->status : 0;
}

const char* CommunicationManager::getTaskCURLErrorMessage(int id) {
    auto it = tasksById.find(id);
    if (it == tasksById.end()) return nullptr;
    return collected.count(id) ? it->second->errorBuffer : "";
}

const char* CommunicationManager::getJsonTaskResponse(int id) {
    auto it = tasksById.find(id);
    if (it == tasksById.end() || !collected.count(id)) return nullptr;
    auto* json = dynamic_cast<JsonCommunicationTask*>(it->second);
    // The pointer belongs to the task and dies with it in removeFinishedTask.
    return json ? json->response : nullptr;
}

void CommunicationManager::removeFinishedTask(int id) {
    auto it = tasksById.find(id);
    if (it == tasksById.end() || !collected.count(id)) return;
    delete it->second;
    tasksById.erase(it);
    collected.erase(id);
    // A removed task is not reported afterwards.
    finishedIds.erase(std::remove(finishedIds.begin(), finishedIds.end(), id), finishedIds.end());
}
