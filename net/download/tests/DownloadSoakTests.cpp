// A download (and an update) in a helper process killed with kill -9 at
// random moments and at the steps of a side-file save, then started again:
// the result is always the right file, with no side file or temporary
// left. The seed of the random moments is printed; CORVEL_SOAK_SEED
// replays a run.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "net/download/tests/DownloadFixture.h"
#include "net/testing/TestServers.h"
#include "net/update/C7z.h"
#include "net/update/tests/ArchiveFixture.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

using namespace download_test;
using Clock = std::chrono::steady_clock;

namespace {

struct Helper {
    pid_t pid = -1;
    int out = -1;

    explicit Helper(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        std::vector<std::string> argv = {CORVEL_DOWNLOAD_HELPER};
        argv.insert(argv.end(), args.begin(), args.end());
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            std::vector<char*> a;
            for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
            a.push_back(nullptr);
            execv(a[0], a.data());
            _exit(127);
        }
        close(fds[1]);
        out = fds[0];
    }
    ~Helper() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
    // One line of output, "" at the end or after `ms`.
    std::string line(int ms = 60000) {
        std::string s;
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (s.empty() || s.back() != '\n') {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            pollfd p{out, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) return s;
            char c;
            if (read(out, &c, 1) != 1) return s;
            s += c;
        }
        return s;
    }
    // Exit status after kill -9 (or the exit code when it ended first).
    int killNow() {
        kill(pid, SIGKILL);
        return wait();
    }
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
};

unsigned soakSeed() {
    const char* env = std::getenv("CORVEL_SOAK_SEED");
    const unsigned seed = env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10))
                              : static_cast<unsigned>(Clock::now().time_since_epoch().count());
    std::printf("soak seed %u (CORVEL_SOAK_SEED=%u replays it)\n", seed, seed);
    return seed;
}

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override { dir = corvel_test::makeTempDir("soak"); }

    void expectCompleteAndClean(const std::string& out, const std::string& bytes) {
        EXPECT_EQ(sha256OfFile(out), sha256Hex(bytes));
        EXPECT_FALSE(fileExists(out + ".download.cfg"));
        EXPECT_FALSE(fileExists(out + ".download.cfg.tmp"));
    }

    // Kills a download of url 40 times at random moments within the time a
    // whole run takes, then lets it finish.
    void killAtRandomMoments(const std::string& url, const std::string& bytes, std::mt19937& rng) {
        const std::string out = dir + "soak.bin";
        auto t0 = Clock::now();
        {
            Helper h({"download", url, dir + "timing.bin"});
            ASSERT_EQ(h.wait(), 0);
        }
        // The window of kill moments follows how long runs take under the
        // machine's load: it shrinks when a run ended before its kill.
        double windowMs = std::max<double>(
            20, static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count()));
        int killed = 0;
        for (int i = 0; i < 40; ++i) {
            std::uniform_int_distribution<int> moment(0, static_cast<int>(windowMs));
            Helper h({"download", url, out});
            std::this_thread::sleep_for(std::chrono::milliseconds(moment(rng)));
            if (h.killNow() == -SIGKILL) {
                ++killed;
            } else {
                windowMs = std::max(10.0, windowMs * 0.7);
            }
        }
        EXPECT_GT(killed, 10);
        Helper last({"download", url, out});
        EXPECT_EQ(last.wait(), 0);
        expectCompleteAndClean(out, bytes);
    }

    std::string dir;
};

TEST_F(SoakTest, KilledAtRandomMomentsAndRestarted) {
    std::mt19937 rng(soakSeed());
    const std::string bytes = randomBytes(24 * 1024 * 1024 + 123, 77);
    {
        SCOPED_TRACE("nginx");
        testservers::NginxTestServer nginx;
        std::string error;
        ASSERT_TRUE(nginx.start(dir + "nginx", &error)) << error;
        corvel_test::writeFile(nginx.htdocs() + "/files/big.bin", bytes);
        killAtRandomMoments(nginx.url("/files/big.bin"), bytes, rng);
    }
    {
        SCOPED_TRACE("fault server at 4 MB/s per connection");
        testservers::FaultTestServer fault;
        testservers::FaultTestServer::Options o;
        o.file = dir + "served.bin";
        o.bytesPerSecond = 4 * 1000 * 1000;
        corvel_test::writeFile(o.file, bytes);
        std::string error;
        ASSERT_TRUE(fault.start(o, &error)) << error;
        unlink((dir + "soak.bin").c_str());
        killAtRandomMoments(fault.url(), bytes, rng);
    }
}

TEST_F(SoakTest, KilledWhileSavingTheSideFile) {
    // About 8 s at 16 x 200 KB/s: every run reaches its third save.
    const std::string bytes = randomBytes(24 * 1024 * 1024, 78);
    testservers::FaultTestServer fault;
    testservers::FaultTestServer::Options o;
    o.file = dir + "served.bin";
    o.bytesPerSecond = 200 * 1000;
    corvel_test::writeFile(o.file, bytes);
    std::string error;
    ASSERT_TRUE(fault.start(o, &error)) << error;
    const std::string out = dir + "stages.bin";
    // The first save follows the cutting; later ones come every 500 ms.
    for (const char* stage : {"temp-written", "temp-synced", "renamed"}) {
        for (int n : {1, 2, 3}) {
            SCOPED_TRACE(std::string(stage) + " #" + std::to_string(n));
            Helper h({"download", fault.url(), out, "--kill-at", std::string(stage) + ":" + std::to_string(n)});
            EXPECT_EQ(h.wait(), -SIGKILL);
        }
    }
    Helper last({"download", fault.url(), out});
    EXPECT_EQ(last.wait(), 0);
    expectCompleteAndClean(out, bytes);
}

TEST_F(SoakTest, AnUpdateKilledWhileUnpackingEndsWithTheSameTree) {
    archive_test::makeSourceTree(dir + "src/", 12 * 1024 * 1024);
    testservers::NginxTestServer nginx;
    std::string error;
    ASSERT_TRUE(nginx.start(dir + "nginx", &error)) << error;
    const std::string archive = nginx.htdocs() + "/files/res.7z";
    ASSERT_TRUE(archive_test::makeArchive(archive, dir + "src", {"-m0=lzma2", "-ms=off"}));
    ASSERT_TRUE(archive_test::run7z({"x", "-bd", "-y", "-o" + dir + "ref", archive}));
    const std::string json = R"({"url":")" + nginx.url("/files/res.7z") + R"(","filePath":")" + dir +
                             R"(res.7z","dirPath":")" + dir + R"(res","intervalTime":10})";
    {
        Helper h({"update", json});
        bool unpacking = false;
        for (std::string l = h.line(); !l.empty(); l = h.line()) {
            const size_t at = l.find("\"percent\":");
            if (at != std::string::npos && std::atoi(l.c_str() + at + 10) > 152) {
                unpacking = true;
                break;
            }
        }
        ASSERT_TRUE(unpacking);
        EXPECT_EQ(h.killNow(), -SIGKILL);
    }
    Helper again({"update", json});
    EXPECT_EQ(again.wait(), 0);
    EXPECT_EQ(archive_test::listTree(dir + "res"), archive_test::listTree(dir + "ref"));
    EXPECT_FALSE(fileExists(dir + "res/" + C7z::kStagingFolder));
    EXPECT_FALSE(fileExists(dir + "res.7z"));
}

// The name lookup runs against a resolver on 127.0.0.1 where nothing
// answers, bounded to one try of one second.
TEST_F(SoakTest, AnInvalidHostGives6) {
    Helper h({"download", "http://update.invalid/res.7z", dir + "x.bin", "--loopback-resolver"});
    const std::string line = h.line();
    const int status = h.wait();
    if (status == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(line, "code 6 couldn't resolve host\n");
    EXPECT_EQ(status, 1);
}

}  // namespace
