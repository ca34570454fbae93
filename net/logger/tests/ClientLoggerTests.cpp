/*
 * Runs real ClientLogger objects against a local HTTP server and checks both sides: the files left
 * in a directory made for each test and the requests the server recorded. The server is shared, so
 * the fixture resets its record and settings before each test. The logger works on its own thread,
 * so tests wait through eventually() or flush() before they look at results. Tests that read
 * captured output do so after such a wait or after destroying the logger.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/logger/ClientLogger.h"
#include "net/testing/TestServers.h"
#include "testsupport/WholeFile.h"

namespace {

// Started by the first test that asks for it. A failed start is only printed here; SetUp turns it
// into a test failure by checking the port. The static Stop object shuts the server down at
// process exit.
testservers::PythonTestServer& server() {
    static testservers::PythonTestServer* shared = [] {
        auto* s = new testservers::PythonTestServer();
        std::string error;
        if (!s->start({}, &error)) std::fprintf(stderr, "test server: %s\n", error.c_str());
        static struct Stop {
            testservers::PythonTestServer* s;
            ~Stop() { s->stop(); }
        } stop{s};
        return s;
    }();
    return *shared;
}

bool eventually(const std::function<bool()>& done, int timeoutMs = 15000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last check after the deadline, so a condition that became true during the final sleep
    // still counts.
    return done();
}

// getline yields no empty part after a final separator, so "a\nb\n" gives two parts and the number
// of parts equals the number of complete lines. Empty fields in the middle are kept.
std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

// A directory that can't be opened gives an empty list, the same as an empty one.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

// The current file ".gamelogic.log" starts with a dot too, but its last ten characters are
// "elogic.log", so only renamed files match.
std::vector<std::string> closedLogicFiles(const std::string& dir) {
    std::vector<std::string> found;
    for (const std::string& n : namesIn(dir)) {
        if (n.size() > 10 && n[0] == '.' && n.compare(n.size() - 10, 10, ".logic.log") == 0) found.push_back(n);
    }
    return found;
}

class ClientLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(server().port(), 0);
        server().clearRecord();
        // Undoes what an earlier test configured, such as refused uploads or a delayed answer.
        ASSERT_TRUE(server().configure(R"({"log_config":{},"config_status":200,"config_delay":0,"upload_status":200})"));
        // Process id and test name keep parallel runs out of each other's files.
        dir = std::string(CORVEL_BINARY_DIR) + "/net-logger-tests/" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
        logger = std::make_unique<ClientLogger>();
        // This starts no thread; that happens when a test sets the server URL.
        logger->init("7", "token-x", dir, "device-1", "4602", "1.2.3");
    }
    void TearDown() override {
        // Destroying the logger joins its thread, so nothing writes to the directory while it is
        // removed. After a failure the directory is kept for inspection.
        logger.reset();
        if (!HasFailure()) std::system(("rm -rf '" + dir + "'").c_str());
    }

    std::string current() { return corvel_test::readFile(dir + "/.gamelogic.log"); }
    // Returns once the configuration attempts are over, so later calls to log() write to the file
    // directly.
    void start() {
        logger->setServerUrl(server().url(""));
        ASSERT_TRUE(eventually([&] { return logger->isConfigUpdated(); }));
    }

    std::string dir;
    std::unique_ptr<ClientLogger> logger;
};

}  // namespace

TEST_F(ClientLoggerTest, RecordsBeforeTheConfigurationKeepOrderAndCorrectedTimes) {
    long long offset = 5000;
    long long serverTime = static_cast<long long>(std::time(nullptr)) + offset;
    // The 700 ms delay holds the answer back long enough for the first two records to be queued,
    // and the large size limit keeps all three in one file.
    ASSERT_TRUE(server().configure(R"({"config_delay":700,"log_config":{"time":)" + std::to_string(serverTime) +
                                   R"(,"ip":"203.0.113.9","max_logic_size":100000}})"));
    logger->setServerUrl(server().url(""));
    long long loggedAt = std::time(nullptr);
    logger->log("kAppLaunch", "boot");
    logger->log("kScene", "main\tmenu");
    EXPECT_EQ(current(), "") << "kept in memory until the configuration answer";
    ASSERT_TRUE(eventually([&] { return logger->isConfigUpdated(); }));
    logger->log("kBattle", "start");

    std::vector<std::string> lines = split(current(), '\n');
    ASSERT_EQ(lines.size(), 3u) << current();
    const char* types[] = {"kAppLaunch", "kScene", "kBattle"};
    for (size_t i = 0; i < 3; ++i) {
        std::vector<std::string> f = split(lines[i], '\t');
        ASSERT_GE(f.size(), 8u) << lines[i];
        long long t = std::atoll(f[0].c_str());
        // The times must show the 5000 s offset. The margins of 1 s below and 3 s above allow for
        // clocks that count whole seconds and for the time the test takes.
        EXPECT_GE(t, loggedAt + offset - 1) << lines[i];
        EXPECT_LE(t, loggedAt + offset + 3) << lines[i];
        EXPECT_EQ(f[1], "203.0.113.9");
        EXPECT_EQ(f[2], "device-1");
        EXPECT_EQ(f[3], "4602");
        EXPECT_EQ(f[4], "1.2.3");
        EXPECT_EQ(f[5], types[i]);
        EXPECT_EQ(f[6], "0");
    }
    // The text holds a tab, so this line splits into nine fields instead of eight and the last is
    // only the part after the tab.
    EXPECT_EQ(split(lines[1], '\t').back(), "menu") << "the text is written as given";

    rapidjson::Document rec;
    rec.Parse(server().record().c_str());
    ASSERT_GE(rec.Size(), 1u);
    EXPECT_STREQ(rec[0]["path"].GetString(), "/config/get/7");
    std::string agent, encoding;
    for (const auto& h : rec[0]["headers"].GetArray()) {
        if (std::string(h[0].GetString()) == "User-Agent") agent = h[1].GetString();
        if (std::string(h[0].GetString()) == "Accept-Encoding") encoding = h[1].GetString();
    }
    EXPECT_EQ(agent, "crul/7.9.8");
    EXPECT_NE(encoding.find("gzip"), std::string::npos);
}

TEST_F(ClientLoggerTest, AnswerWithoutTimeLeavesTimesAlone) {
    // "time" is a string here, so it is ignored and the clock offset stays zero, while the address
    // from the same answer is still used.
    ASSERT_TRUE(server().configure(R"({"log_config":{"ip":"198.51.100.1","time":"soon"}})"));
    start();
    long long before = std::time(nullptr);
    logger->log("t", "x");
    long long t = std::atoll(current().c_str());
    EXPECT_GE(t, before);
    EXPECT_LE(t, before + 2);
    EXPECT_EQ(logger->clientAddress(), "198.51.100.1");
}

TEST_F(ClientLoggerTest, FileIsClosedOnceItExceedsTheLimit) {
    start();
    // Set after the configuration has been handled, so an answer can't overwrite it.
    logger->setMaxLogicLogSize(1024);
    // time, "0.0.0.0", "device-1", "4602", "1.2.3", "t", "0", seven tabs and the line feed.
    size_t overhead = std::to_string(std::time(nullptr)).size() + 7 + 8 + 4 + 5 + 1 + 1 + 7 + 1;
    // With ten-digit seconds the overhead is 10 + 34 = 44 bytes, so 980 letters fill the file to
    // exactly 1024.
    logger->log("t", std::string(1024 - overhead, 'a'));
    ASSERT_EQ(current().size(), 1024u) << "at the limit the file stays open";
    EXPECT_TRUE(closedLogicFiles(dir).empty());

    // This line has 45 bytes and brings the file to 1069. The default interval of 60 s keeps the
    // upload thread from taking the closed file before it is examined.
    logger->log("t", "b");  // past the limit: closed at once
    EXPECT_EQ(current(), "");
    std::vector<std::string> closed = closedLogicFiles(dir);
    ASSERT_EQ(closed.size(), 1u);
    // "." + seconds + "." + six-digit microseconds + ".logic.log"
    std::vector<std::string> parts = split(closed[0].substr(1), '.');
    // A name such as ".1766500000.000001.logic.log" without its first dot gives four parts:
    // seconds, microseconds, "logic" and "log".
    ASSERT_EQ(parts.size(), 4u) << closed[0];
    EXPECT_EQ(parts[1].size(), 6u);
    const std::optional<std::string> content = corvel_test::readFileIfPresent(dir + "/" + closed[0]);
    ASSERT_TRUE(content);
    // The record that crossed the limit belongs to the closed file, not to the next one.
    EXPECT_EQ(split(*content, '\n').size(), 2u);

    // A single record over the limit is written whole and its file closed at once; records aren't
    // split.
    logger->log("t", std::string(1025 - overhead, 'c'));  // exactly 1025 bytes alone
    EXPECT_EQ(current(), "");
    EXPECT_TRUE(eventually([&] { return closedLogicFiles(dir).size() == 2u; }, 100));
    logger->log("t", "next");
    EXPECT_EQ(split(current(), '\n').size(), 1u) << "a new current file";
}

TEST_F(ClientLoggerTest, WithoutServerUrlRecordsAreDropped) {
    // There is no URL yet, so the record is discarded rather than queued, and must not show up
    // after start().
    logger->log("t", "dropped");
    start();
    logger->log("t", "kept");
    std::vector<std::string> lines = split(current(), '\n');
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(split(lines[0], '\t').back(), "kept");
}

TEST_F(ClientLoggerTest, UnreachableServerStillWritesQueuedRecords) {
    int port = testservers::unusedLoopbackPort();
    testing::internal::CaptureStdout();
    logger->log("t", "early");  // no URL yet: dropped
    logger->setServerUrl("http://127.0.0.1:" + std::to_string(port));
    logger->log("t", "queued");
    bool updated = eventually([&] { return logger->isConfigUpdated(); });
    // Joins the upload thread before the capture ends, so its messages are all in the output.
    logger.reset();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(updated);
    size_t failures = 0;
    for (size_t at = out.find("Failed to update config, error: "); at != std::string::npos;
         at = out.find("Failed to update config, error: ", at + 1)) {
        ++failures;
    }
    // One message for each of the four attempts; a refused connection doesn't end them early.
    EXPECT_EQ(failures, 4u) << out;
    std::vector<std::string> lines = split(current(), '\n');
    ASSERT_EQ(lines.size(), 1u);
    // No answer arrived, so the line carries the default address, and the record was still
    // written.
    EXPECT_EQ(split(lines[0], '\t')[1], "0.0.0.0");
}

TEST_F(ClientLoggerTest, UploadsAreDeletedOnlyAfterSuccess) {
    // The server refuses uploads at first, and the interval of 1 s makes the passes follow
    // quickly.
    ASSERT_TRUE(server().configure(R"({"upload_status":500,"log_config":{"upload_interval":1}})"));
    ASSERT_TRUE(corvel_test::writeFile(dir + "/1766500000.000001.crash.log", "crash one"));
    ASSERT_TRUE(corvel_test::writeFile(dir + "/1766500000.000002.crash.log", "crash two"));
    ASSERT_TRUE(corvel_test::writeFile(dir + "/notes.txt", "not uploaded"));
    testing::internal::CaptureStdout();
    start();
    logger->log("kAppLaunch", "boot");

    // Collects file name and content of each upload recorded so far, skipping the configuration
    // requests.
    auto uploads = [] {
        rapidjson::Document rec;
        rec.Parse(server().record().c_str());
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& r : rec.GetArray()) {
            if (std::string(r["path"].GetString()) != "/upload/index/7") continue;
            for (const auto& part : r["form"].GetArray()) {
                EXPECT_STREQ(part["name"].GetString(), "filename");
                files.emplace_back(part["filename"].GetString(), part["data"].GetString());
            }
        }
        return files;
    };
    // Refused uploads (crash files at once, the closed logic file a pass later).
    bool refused = eventually([&] { return uploads().size() >= 5; });
    std::string out = testing::internal::GetCapturedStdout();
    // The two crash files go out right after the configuration, and the first pass sends them
    // again along with the closed logic file, which makes five.
    ASSERT_TRUE(refused);
    std::string crash = dir + "/1766500000.000001.crash.log";
    for (const std::string& line :
         {std::string("[1766500000.000001.crash.log] end with [.crash.log]\n"),
          "Uploading [" + crash + "] to [" + server().url("/upload/index/7") + "]\n",
          "Failed to upload: " + crash + ", error: HTTP status 500\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }
    // Later passes find no current file to close, so the refused logic file remains the only one.
    EXPECT_EQ(closedLogicFiles(dir).size(), 1u);
    struct stat st;
    EXPECT_EQ(stat((dir + "/1766500000.000001.crash.log").c_str(), &st), 0);
    EXPECT_EQ(stat((dir + "/1766500000.000002.crash.log").c_str(), &st), 0);

    ASSERT_TRUE(server().configure(R"({"upload_status":200})"));
    // Once uploads are accepted, the files refused before are sent again and deleted. notes.txt
    // has neither suffix and must survive.
    ASSERT_TRUE(eventually([&] {
        std::vector<std::string> left = namesIn(dir);
        return left.size() == 1 && left[0] == "notes.txt";
    })) << "all but notes.txt uploaded and deleted";
    bool sawLaunch = false;
    for (const auto& f : uploads()) {
        if (f.second.find("\tkAppLaunch\t0\tboot\n") != std::string::npos) sawLaunch = true;
        EXPECT_NE(f.first, "notes.txt");
    }
    EXPECT_TRUE(sawLaunch);
}

TEST_F(ClientLoggerTest, FlushUploadsTheCurrentFileAtOnce) {
    // The default interval (60 s) would hold the record back.
    start();
    logger->log("kAppLaunch", "boot");
    // flush() returns after the pass has ended, so the checks below need no polling.
    ASSERT_TRUE(logger->flush(10000));
    EXPECT_TRUE(namesIn(dir).empty()) << "closed, uploaded and deleted";
    rapidjson::Document rec;
    rec.Parse(server().record().c_str());
    // One configuration request and one upload; with no crash files present, the pass sends
    // nothing else.
    ASSERT_EQ(rec.Size(), 2u);
    EXPECT_STREQ(rec[1]["path"].GetString(), "/upload/index/7");
    EXPECT_NE(std::string(rec[1]["form"][0]["data"].GetString()).find("\tkAppLaunch\t0\tboot\n"), std::string::npos);

    ClientLogger idle;  // no server URL: nothing to wait for
    EXPECT_TRUE(idle.flush(0));
}

TEST_F(ClientLoggerTest, UnparseableConfigurationAndMissingDirectory) {
    ASSERT_TRUE(server().configure(R"({"log_config":"<html>not json</html>"})"));
    std::string missing = dir + "/gone";
    // The directory doesn't exist, and opening a file for append doesn't create it, so both the
    // write and the directory scan fail.
    logger->setLogDir(missing);
    testing::internal::CaptureStdout();
    logger->setServerUrl(server().url(""));
    logger->log("t", "lost");  // the file cannot be opened: nothing happens
    // The request is served only by a pass after all configuration attempts, so the captured
    // output holds the parse errors as well as the failed scan.
    bool flushed = logger->flush(15000);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(flushed);
    size_t parseErrors = 0;
    for (size_t at = out.find("Parse server response error: "); at != std::string::npos;
         at = out.find("Parse server response error: ", at + 1)) {
        ++parseErrors;
    }
    // An answer that can't be parsed counts as a failed attempt and is requested again, up to four
    // times.
    EXPECT_EQ(parseErrors, 4u) << out;
    EXPECT_NE(out.find("Failed to open [" + missing + "]\n"), std::string::npos) << out;
    // The flag says that the attempts are over, not that settings arrived.
    EXPECT_TRUE(logger->isConfigUpdated());
}
