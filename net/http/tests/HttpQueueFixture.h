#pragma once
// Shared set-up of the task queue tests: the Python test server and nginx,
// started once per test process and stopped when it ends, and a fixture that
// leaves the queue empty after every test.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "net/http/CommunicationManager.h"
#include "net/http/TaskSecurity.h"
#include "net/testing/TestServers.h"

struct TestPeers {
    testservers::PythonTestServer api;
    testservers::NginxTestServer files;
    std::string scratch;  // per-process directory for downloaded files
    std::string error;
    bool ok = false;
};

TestPeers& peers();

class HttpQueueTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CommunicationManager* queue() { return CommunicationManager::instance(); }
    testservers::PythonTestServer& api() { return peers().api; }
    testservers::NginxTestServer& files() { return peers().files; }
    std::string scratch(const std::string& name) { return peers().scratch + "/" + name; }

    // Polls like the rendering thread until `id` is reported; ids reported
    // meanwhile are appended to `reported` (and so is `id`). False on time-out.
    bool waitFor(int id, int timeoutMs = 20000);
    // Polls until `count` ids have been reported or the time-out passes.
    std::vector<int> collect(size_t count, int timeoutMs = 20000);

    // The requests the Python server received, parsed.
    rapidjson::Document record();
    static std::string header(const rapidjson::Value& request, const char* name);

    std::vector<int> reported;
};
