// HTTP task queue figures against the local Python test server:
//   1. round-trip latency of one JSON task (queue -> reported), sequential;
//   2. throughput of a burst of JSON tasks;
//   the same requests made by the curl command (a process per request, one
//   process reusing its connection, one process with a connection each); and
//   3. the worker's CPU time while idle for 10 s, next to a thread that
//      polls every millisecond for the same 10 s.
// Usage: bench_http [requests=300]

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "net/http/CommunicationManager.h"
#include "net/http/CommunicationWorker.h"
#include "net/http/TaskSecurity.h"
#include "net/testing/TestServers.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* kBody = R"({"m":"Player.info","p":{"uid":10086,"fields":["name","level","gold"]}})";

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Stats {
    double median, p90, mean;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    return {v[v.size() / 2], v[v.size() * 9 / 10], sum / v.size()};
}

// Polls as tightly as it can, so the figure is the queue's, not a frame's.
int waitAny(CommunicationManager* q) {
    for (;;) {
        int id = q->getFinishedTaskID();
        if (id >= 0) return id;
        std::this_thread::yield();
    }
}

double threadCpuMs(pthread_t thread) {
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0) return -1;
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int runCurl(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, "/usr/bin/curl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    int n = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    testservers::PythonTestServer server;
    std::string error;
    if (!server.start({}, &error)) {
        std::fprintf(stderr, "bench_http: %s\n", error.c_str());
        return 1;
    }
    std::string url = server.url("/json");
    // Plain bodies: the test server decrypts through the openssl command,
    // which would be measured instead of the queue.
    TaskSecurity::setSwitches({false, false, false});

    // The worker prints a line per task; keep the figures readable.
    std::fflush(stdout);
    int savedStdout = dup(1);
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);

    CommunicationManager* q = CommunicationManager::instance();
    for (int i = 0; i < 20; ++i) {  // warm-up
        q->addJsonTask(kBody, url.c_str(), 0);
        q->removeFinishedTask(waitAny(q));
    }

    std::vector<double> latency;
    int failed = 0;
    for (int i = 0; i < n; ++i) {
        auto t = Clock::now();
        int id = q->addJsonTask(kBody, url.c_str(), 0);
        int got = waitAny(q);
        latency.push_back(msSince(t));
        if (got != id || q->getFinishedTaskStatus(id) != 0) ++failed;
        q->removeFinishedTask(got);
    }

    auto burst = Clock::now();
    for (int i = 0; i < n; ++i) q->addJsonTask(kBody, url.c_str(), 0);
    for (int i = 0; i < n; ++i) {
        int id = waitAny(q);
        if (q->getFinishedTaskStatus(id) != 0) ++failed;
        q->removeFinishedTask(id);
    }
    double burstMs = msSince(burst);

    // curl: one process per request, then one process doing all requests.
    int curlN = std::min(n, 100);
    std::vector<double> curlLatency;
    int curlFailed = 0;
    for (int i = 0; i < curlN; ++i) {
        auto t = Clock::now();
        if (runCurl({"curl", "-s", "-o", "/dev/null", "--data-binary", kBody, url}) != 0) ++curlFailed;
        curlLatency.push_back(msSince(t));
    }
    std::vector<std::string> all = {"curl", "-s"};
    for (int i = 0; i < n; ++i) {
        if (i) all.push_back("--next");
        for (const char* a : {"-o", "/dev/null", "--data-binary"}) all.push_back(a);
        all.push_back(kBody);
        all.push_back(url);
    }
    auto curlBurst = Clock::now();
    if (runCurl(all) != 0) ++curlFailed;
    double curlBurstMs = msSince(curlBurst);
    // The same with a new connection per request, as every task makes.
    std::vector<std::string> fresh = {"curl", "-s"};
    for (int i = 0; i < n; ++i) {
        if (i) fresh.push_back("--next");
        for (const char* a : {"-H", "Connection: close", "-o", "/dev/null", "--data-binary"}) fresh.push_back(a);
        fresh.push_back(kBody);
        fresh.push_back(url);
    }
    auto curlFresh = Clock::now();
    if (runCurl(fresh) != 0) ++curlFailed;
    double curlFreshMs = msSince(curlFresh);

    // Idle: the queue's worker next to a 1 ms poller, both for 10 s.
    pthread_t worker = q->workers[0]->threadHandle();
    std::atomic<bool> stop{false};
    std::atomic<double> pollerMs{0};
    std::thread poller([&] {
        double start = threadCpuMs(pthread_self());
        while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pollerMs = threadCpuMs(pthread_self()) - start;
    });
    double idleStart = threadCpuMs(worker);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    double idleMs = threadCpuMs(worker) - idleStart;
    stop = true;
    poller.join();

    std::fflush(stdout);
    dup2(savedStdout, 1);
    close(devNull);

    Stats a = stats(latency), c = stats(curlLatency);
    std::printf("bench_http: %d JSON tasks (%zu-byte envelope) against the Python test server on 127.0.0.1\n", n,
                std::string(kBody).size());
    std::printf("latency, task queue (sequential, tight poll): median %.3f ms, p90 %.3f ms, mean %.3f ms\n", a.median,
                a.p90, a.mean);
    std::printf("latency, curl command (one process per request, %d runs): median %.3f ms, p90 %.3f ms, mean %.3f ms\n",
                curlN, c.median, c.p90, c.mean);
    std::printf("throughput, task queue (burst of %d queued at once): %.0f requests/s (%.1f ms)\n", n,
                n * 1000.0 / burstMs, burstMs);
    std::printf("throughput, curl command (%d requests in one process, --next): %.0f requests/s (%.1f ms)\n", n,
                n * 1000.0 / curlBurstMs, curlBurstMs);
    std::printf("throughput, curl command (%d requests in one process, new connection each): %.0f requests/s (%.1f ms)\n",
                n, n * 1000.0 / curlFreshMs, curlFreshMs);
    std::printf("idle worker CPU over 10 s: %.3f ms (condition variable); 1 ms polling thread: %.3f ms\n", idleMs,
                pollerMs.load());
    std::printf("failures: task queue %d, curl %d\n", failed, curlFailed);
    return failed || curlFailed ? 1 : 0;
}
