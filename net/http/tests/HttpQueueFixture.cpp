/*
 * Starts the two test servers on first use, gives them the keys the client uses, and drives the
 * queue by polling as its owner would. Ids taken from the queue by the wait helpers are
 * remembered, and TearDown removes their tasks. The servers are shared by all tests of the
 * process, while switches, agent and request record are reset before each one.
 */
#include "net/http/tests/HttpQueueFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <strings.h>
#include <thread>

TestPeers& peers() {
    // The initialiser runs once, on the first call. The object is never deleted, so it still
    // exists when the cleanup below runs at process end.
    static TestPeers* shared = [] {
        auto* p = new TestPeers();
        unsigned char requestKey[TaskSecurity::kKeyLength], responseKey[TaskSecurity::kKeyLength];
        // The server gets the same keys as the client, so it can decrypt requests and encrypt
        // answers.
        TaskSecurity::requestKey(requestKey);
        TaskSecurity::responseKey(responseKey);
        // The process id keeps test programs that run at the same time out of each other's
        // directories.
        std::string base = std::string(CORVEL_BINARY_DIR) + "/net-http-tests/" + std::to_string(getpid());
        p->scratch = base + "/scratch";
        std::string mk = "mkdir -p '" + p->scratch + "'";
        bool made = std::system(mk.c_str()) == 0;
        // The chain stops at the first failure, so nginx is not started when the Python server did
        // not come up.
        p->ok = made &&
                p->api.start({"--request-key", testservers::hexBytes(requestKey, TaskSecurity::kKeyLength),
                              "--response-key", testservers::hexBytes(responseKey, TaskSecurity::kKeyLength)},
                             &p->error) &&
                p->files.start(base + "/nginx", &p->error);
        TaskSecurity::wipeKey(requestKey);
        TaskSecurity::wipeKey(responseKey);
        // Stop the servers and drop the scratch tree when the process ends.
        static struct Cleanup {
            TestPeers* peers;
            std::string base;
            // The nginx directory lies under base, so the servers are stopped before the tree is
            // deleted.
            ~Cleanup() {
                peers->api.stop();
                peers->files.stop();
                std::string rm = "rm -rf '" + base + "'";
                if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", base.c_str());
            }
        } cleanup{p, base};
        return p;
    }();
    return *shared;
}

void HttpQueueTest::SetUp() {
    ASSERT_TRUE(peers().ok) << peers().error;
    TaskSecurity::setSwitches(TaskSecurity::Switches{});
    TaskSecurity::setUserAgent("");
    api().clearRecord();
    // -1 means that no finished task is waiting to be reported.
    ASSERT_EQ(queue()->getFinishedTaskID(), -1) << "an earlier test left a finished task";
}

void HttpQueueTest::TearDown() {
    // Leave nothing queued or unreported for the next test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        int id = queue()->getFinishedTaskID();
        if (id >= 0) {
            queue()->removeFinishedTask(id);
            continue;
        }
        if (queue()->getFreeWorkerID() == 0 && queue()->getFinishedTaskID() == -1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Ids that a test polled itself are not reported again, so their tasks are removed here. An id
    // the test has already removed does no harm.
    for (int id : reported) queue()->removeFinishedTask(id);
}

// Polling consumes ids, so waiting for one that was already reported runs into the time-out.
bool HttpQueueTest::waitFor(int id, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int got = queue()->getFinishedTaskID();
        if (got >= 0) {
            reported.push_back(got);
            if (got == id) return true;
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// On time-out the list is shorter than count, so callers compare the whole result.
std::vector<int> HttpQueueTest::collect(size_t count, int timeoutMs) {
    std::vector<int> ids;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (ids.size() < count && std::chrono::steady_clock::now() < deadline) {
        int got = queue()->getFinishedTaskID();
        if (got >= 0) {
            ids.push_back(got);
            reported.push_back(got);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ids;
}

rapidjson::Document HttpQueueTest::record() {
    rapidjson::Document doc;
    // Parse copies the strings into the document, so the parsed text need not outlive this line.
    doc.Parse(api().record().c_str());
    return doc;
}

std::string HttpQueueTest::header(const rapidjson::Value& request, const char* name) {
    for (const auto& pair : request["headers"].GetArray()) {
        // Header names are compared without regard to case, as HTTP requires. The first match
        // wins.
        if (strcasecmp(pair[0].GetString(), name) == 0) return pair[1].GetString();
    }
    return "<absent>";
}
