/*
 * Exposes the task queue and its tasks to Lua. Scripts reach the queue through instance, then
 * either let it build JSON, file and upload tasks or construct a PostCommunicationTask themselves,
 * fill it with addField and pass it to addTask. Lambdas stand in where a worker id may be omitted
 * or where ownership of a task moves. In the latter case the script value is emptied right after
 * the call, so it cannot reach the task again.
 */
#include "net/http/CommunicationManagerBindings.h"

#include <optional>
#include <string>

#include "engine/script/Binding.h"

namespace {

using engine::script::ClassBinder;
using engine::script::LuaState;
using engine::script::Owned;

// A task handed to the queue (or deleted) belongs to the queue from then on;
// the script's value for it stops working instead of pointing at a task the
// worker may be running or may already have freed.
void forgetScriptValue(lua_State* L, int index) {
    // An index that holds no script box is left as it is.
    if (engine::script::ScriptBox* box = engine::script::toScriptBox(L, index)) box->pointer = nullptr;
}

}  // namespace

void registerCommunicationManagerBindings(lua_State* L) {
    engine::script::Registration registration(L);
    {
        ClassBinder<CommunicationManager> binder(registration);
        binder.staticFunction("instance", [] { return CommunicationManager::instance(); });
        binder.method("getFreeWorkerID", &CommunicationManager::getFreeWorkerID);
        binder.method("addTask", [](CommunicationManager* self, CommunicationTask* task, LuaState state) {
            self->addTask(task);
            // Index 2 is the task argument, as self sits at 1. This must run even for a task that
            // addTask has deleted for want of a worker.
            forgetScriptValue(state.L, 2);
        });
        binder.method("addJsonTask", [](CommunicationManager* self, const char* body, const char* url,
                                        std::optional<int> workerId) {
            return self->addJsonTask(body, url, workerId.value_or(0));
        });
        binder.method("addJsonTaskWithTimeout", [](CommunicationManager* self, const char* body, const char* url,
                                                   int timeoutMs, std::optional<int> workerId) {
            return self->addJsonTaskWithTimeout(body, url, timeoutMs, workerId.value_or(0));
        });
        binder.method("addFileTask", [](CommunicationManager* self, const char* localPath, const char* url,
                                        std::optional<int> workerId) {
            // File tasks default to worker 1 where JSON tasks default to 0; addTask clamps the
            // number, so with a single worker both run on worker 0.
            return self->addFileTask(localPath, url, workerId.value_or(1));
        });
        binder.method("getFinishedTaskID", &CommunicationManager::getFinishedTaskID);
        binder.method("getFinishedTaskStatus", &CommunicationManager::getFinishedTaskStatus);
        binder.method("getTaskCURLErrorMessage", &CommunicationManager::getTaskCURLErrorMessage);
        binder.method("getJsonTaskResponse", &CommunicationManager::getJsonTaskResponse);
        binder.method("removeFinishedTask", &CommunicationManager::removeFinishedTask);
        binder.method("uploadFile", &CommunicationManager::uploadFile);
    }
    {
        ClassBinder<CommunicationTask> binder(registration);
        binder.method("getStatus", &CommunicationTask::getStatus);
        binder.field<int, &CommunicationTask::id>("id", true);
        binder.field<int, &CommunicationTask::workerId>("workerId");
        // Takes effect when set before addTask: such a task is deleted as soon as it is collected,
        // and getFinishedTaskID does not return its id.
        binder.field<bool, &CommunicationTask::releaseWhenFinished>("releaseWhenFinished");
        binder.field<int, &CommunicationTask::timeoutMs>("timeoutMs");
    }
    {
        ClassBinder<PostCommunicationTask> binder(registration);
        binder.constructor<const char*>();
        binder.method("addField", [](PostCommunicationTask* self, const char* name, const char* value) {
            self->addField(name, value);
        });
        // Drops a task that was never queued.
        binder.method("delete", [](PostCommunicationTask* self, LuaState state) {
            delete self;
            // Here the task is self, so the value to empty is at index 1.
            forgetScriptValue(state.L, 1);
        });
    }
}
