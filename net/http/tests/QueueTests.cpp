/*
 * Checks the queue's own rules: the order of ids, when a task can be read or removed, how the
 * worker's idle state is reported, and what unknown ids give. Tasks run one at a time on a single
 * worker; finished ones are collected when the caller polls, and each id is reported once. Several
 * tests use server delays to hold the worker busy while they look at the queue, so their sleeps
 * must stay shorter than those delays.
 */
#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/http/CommunicationTask.h"
#include "net/http/CommunicationWorker.h"
#include "net/http/JsonCommunicationTask.h"
#include "net/http/PostCommunicationTask.h"
#include "net/http/tests/HttpQueueFixture.h"

using Queue = HttpQueueTest;

TEST_F(Queue, IdsComeOutInCompletionOrderOnceEach) {
    EXPECT_EQ(queue()->getFinishedTaskID(), -1);
    std::vector<int> queued;
    int before = CommunicationTask::m_total_id;
    // Mixed kinds; the first one is slow, so later ones wait behind it.
    queued.push_back(queue()->addJsonTask("{}", api().url("/json?delay=200").c_str(), 0));
    queued.push_back(queue()->addFileTask(scratch("order.bin").c_str(), files().url("/files/missing").c_str(), 1));
    queued.push_back(queue()->addJsonTask("{}", api().url("/json").c_str(), 0));
    queue()->uploadFile("/nonexistent/upload", api().url("/upload/index/1").c_str());
    queued.push_back(CommunicationTask::m_total_id);
    auto* post = new PostCommunicationTask(api().url("/report").c_str());
    queued.push_back(post->id);
    queue()->addTask(post);
    EXPECT_EQ(CommunicationTask::m_total_id, before + 5) << "every task consumes one id";
    // Ids rise by one across all task kinds, since they share the counter.
    for (size_t i = 1; i < queued.size(); ++i) EXPECT_EQ(queued[i], queued[i - 1] + 1);

    std::vector<int> ids = collect(queued.size());
    // The first task takes at least 200 ms, yet its id comes out first: with one worker,
    // completion order equals queueing order.
    EXPECT_EQ(ids, queued);
    // The pause gives a wrongly repeated id time to appear.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(queue()->getFinishedTaskID(), -1) << "each id is reported once";
    // Every task stays readable until removed.
    for (int id : ids) EXPECT_GE(queue()->getFinishedTaskStatus(id), 0);
}

TEST_F(Queue, ReleasedTasksAreNeverReported) {
    auto* released = new PostCommunicationTask(api().url("/lua_error_tracker.php").c_str());
    released->addField("msg", "boom");
    released->releaseWhenFinished = true;
    // The id is copied before queueing, because a task released on finishing may be gone at any
    // moment after that.
    int releasedId = released->id;
    queue()->addTask(released);
    auto* json = new JsonCommunicationTask(R"({"m":"System.bootPointLog","p":{}})", api().url("/json").c_str());
    json->releaseWhenFinished = true;
    int releasedJson = json->id;
    queue()->addTask(json);
    int kept = queue()->addJsonTask("{}", api().url("/json").c_str(), 0);

    ASSERT_TRUE(waitFor(kept));
    // The kept task was queued last, so both released ones had run before it. Its id being the
    // only one shows that theirs were skipped.
    EXPECT_EQ(reported, std::vector<int>{kept});
    // A released task looks like an unknown id: status -1 and no error text.
    EXPECT_EQ(queue()->getFinishedTaskStatus(releasedId), -1);
    EXPECT_EQ(queue()->getFinishedTaskStatus(releasedJson), -1);
    EXPECT_EQ(queue()->getTaskCURLErrorMessage(releasedId), nullptr);
    EXPECT_EQ(queue()->tasksById.count(releasedId), 0u);
    // They did run.
    EXPECT_EQ(record().Size(), 3u);
}

TEST_F(Queue, WorkerIdsAreClampedToTheOneWorker) {
    ASSERT_EQ(queue()->workers.size(), 1u);
    testing::internal::CaptureStdout();
    // The queue has one worker, so 5 and -3 both end up on it and run in order.
    int high = queue()->addJsonTask("{}", api().url("/json").c_str(), 5);
    int low = queue()->addJsonTaskWithTimeout("{}", api().url("/json").c_str(), 5000, -3);
    bool done = waitFor(low);
    std::string out = testing::internal::GetCapturedStdout();
    // The assertion waits until the capture has ended, so a time-out does not leave stdout
    // redirected.
    ASSERT_TRUE(done);
    EXPECT_EQ(queue()->getFinishedTaskStatus(high), 0);
    EXPECT_EQ(queue()->getFinishedTaskStatus(low), 0);
    // The log prints the worker id that was asked for, not the one that ran the task. Matching all
    // four lines as one text also proves that the tasks did not overlap.
    std::string expected = "worker[5] task[" + std::to_string(high) + "] begin\nworker[5] task[" +
                           std::to_string(high) + "] finished\nworker[-3] task[" + std::to_string(low) +
                           "] begin\nworker[-3] task[" + std::to_string(low) + "] finished\n";
    EXPECT_NE(out.find(expected), std::string::npos) << out;
}

TEST_F(Queue, FreeWorkerIdTracksRunningAndWaitingTasks) {
    EXPECT_EQ(queue()->getFreeWorkerID(), 0);
    int slow = queue()->addJsonTask("{}", api().url("/json?delay=400").c_str(), 0);
    int waiting = queue()->addJsonTask("{}", api().url("/json").c_str(), 0);
    EXPECT_EQ(queue()->getFreeWorkerID(), -1);  // waiting, or running
    // After 150 ms the first task is still inside its 400 ms delay and the second is waiting
    // behind it.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(queue()->getFreeWorkerID(), -1);  // running
    ASSERT_TRUE(waitFor(slow));
    ASSERT_TRUE(waitFor(waiting));
    // Once the last task is reported the worker is already idle again.
    EXPECT_EQ(queue()->getFreeWorkerID(), 0);
}

TEST_F(Queue, UnfinishedTasksCanNeitherBeReadNorRemoved) {
    int running = queue()->addJsonTask("{}", api().url("/json?delay=300").c_str(), 0);
    int queued = queue()->addJsonTask("{}", api().url("/json").c_str(), 0);
    // After 100 ms one task is on the worker and the other still queued, so the loop covers both
    // unfinished states.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int id : {running, queued}) {
        queue()->removeFinishedTask(id);  // ignored: the worker has it
        // An unfinished task reads as status 0, the same as success. Only a reported id tells that
        // the task is done.
        EXPECT_EQ(queue()->getFinishedTaskStatus(id), 0);
        EXPECT_STREQ(queue()->getTaskCURLErrorMessage(id), "");
        EXPECT_EQ(queue()->getJsonTaskResponse(id), nullptr);
    }
    ASSERT_TRUE(waitFor(queued));
    EXPECT_EQ(reported, (std::vector<int>{running, queued}));
    EXPECT_NE(queue()->getJsonTaskResponse(running), nullptr);
    queue()->removeFinishedTask(running);
    // After removal the lookups answer as for an id that never existed.
    EXPECT_EQ(queue()->getFinishedTaskStatus(running), -1);
    EXPECT_EQ(queue()->getTaskCURLErrorMessage(running), nullptr);
    EXPECT_EQ(queue()->getJsonTaskResponse(running), nullptr);
    queue()->removeFinishedTask(running);  // twice is harmless
    queue()->removeFinishedTask(123456789);
}

TEST_F(Queue, RemovingACollectedButUnreportedTaskDropsItsId) {
    int first = queue()->addJsonTask("{}", api().url("/json").c_str(), 0);
    int second = queue()->addJsonTask("{}", api().url("/json").c_str(), 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Idleness is watched through the worker id, because polling for finished tasks would already
    // report the first one.
    while (queue()->getFreeWorkerID() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Both are handed back now; the first poll collects both.
    EXPECT_EQ(queue()->getFinishedTaskID(), first);
    // The second task can be read although its id has not been reported yet.
    EXPECT_EQ(queue()->getFinishedTaskStatus(second), 0);
    queue()->removeFinishedTask(second);
    // Its removal also took the pending id away, so a caller is not given an id whose task is
    // gone.
    EXPECT_EQ(queue()->getFinishedTaskID(), -1);
    queue()->removeFinishedTask(first);
}

TEST_F(Queue, LookupsOfUnknownIds) {
    // Negative and unused ids are both answered with -1 or null.
    EXPECT_EQ(queue()->getFinishedTaskStatus(-1), -1);
    EXPECT_EQ(queue()->getFinishedTaskStatus(987654), -1);
    EXPECT_EQ(queue()->getTaskCURLErrorMessage(987654), nullptr);
    EXPECT_EQ(queue()->getJsonTaskResponse(987654), nullptr);
    EXPECT_EQ(CommunicationManager::instance(), queue());
}

TEST_F(Queue, WaitUntilIdleIsBounded) {
    // With nothing queued, a limit of 0 is enough to succeed.
    EXPECT_TRUE(queue()->waitUntilIdle(0));
    int slow = queue()->addJsonTask("{}", api().url("/json?delay=600").c_str(), 0);
    int next = queue()->addJsonTask("{}", api().url("/json").c_str(), 0);
    // 100 ms ends well within the 600 ms delay of the first task, so the wait gives up and leaves
    // both tasks to carry on.
    EXPECT_FALSE(queue()->waitUntilIdle(100));
    EXPECT_TRUE(queue()->waitUntilIdle(10000));
    EXPECT_EQ(queue()->getFreeWorkerID(), 0);
    // Waiting for idle does not consume ids; both are still reported afterwards, in order.
    EXPECT_EQ(collect(2), (std::vector<int>{slow, next})) << "both finished while waiting";
}
