// The update client end to end: nginx serves archives made here with
// p7zip; reports are delivered by the engine scheduler's rendering-thread
// queue, pumped by the test as frames would.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "net/download/tests/DownloadFixture.h"
#include "net/testing/TestServers.h"
#include "net/update/C7z.h"
#include "net/update/CUpdateClient.h"
#include "net/update/tests/ArchiveFixture.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

using namespace archive_test;
using download_test::fileExists;

namespace {

// The -1 defaults remain when the text lacks the expected shape, so a malformed report fails a
// check such as percent >= 0 instead of passing as zero.
struct Report {
    int percent = -1;
    int bytesPerSecond = -1;
    std::string errMsg;
    int code = -1;
    std::string text;
};

Report parse(const std::string& text, int code) {
    // The whole text has to match, including the member order and the absence of spaces. For
    // example, {"percent":96,"bytesPerSecond":0,"errMsg":""} gives 96, 0 and an empty message.
    // errMsg is taken as raw characters, with JSON escapes left as they are.
    static const std::regex shape(R"re(\{"percent":(-?\d+),"bytesPerSecond":(-?\d+),"errMsg":"(.*)"\})re");
    Report r;
    r.text = text;
    r.code = code;
    std::smatch m;
    if (std::regex_match(text, m, shape)) {
        r.percent = std::stoi(m[1]);
        r.bytesPerSecond = std::stoi(m[2]);
        r.errMsg = m[3];
    }
    return r;
}

testservers::NginxTestServer& nginx() {
    // One server is started on first use and shared by the tests after that. It is never deleted,
    // so no destructor runs for it at exit. A failed start is recorded as a test failure, but the
    // object is returned all the same.
    static testservers::NginxTestServer* server = [] {
        auto* s = new testservers::NginxTestServer();
        std::string error;
        if (!s->start(corvel_test::makeTempDir("nginx-up") + "srv", &error)) ADD_FAILURE() << error;
        return s;
    }();
    return *server;
}

class UpdateClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = corvel_test::makeTempDir("update");
        makeSourceTree(dir + "src/");
    }

    // Starts an update of `json`; its reports land in `reports`.
    bool start(const std::string& json, std::vector<Report>* into) {
        // Reset before the call, so that finishes of an earlier request are not counted for this
        // one. The callbacks hold `into` and this, so the test has to pump until the finish before
        // either goes away.
        finishedCount = 0;
        return CUpdateClient::getInstance()->update(
            json, [into](const std::string& text, int code) { into->push_back(parse(text, code)); },
            [this] { ++finishedCount; });
    }
    // Frames until `count` requests have finished (at most 60 s).
    void pump(int count = 1) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (finishedCount < count && std::chrono::steady_clock::now() < deadline) {
            // Each turn plays one 16 ms frame on the test's own thread. Reports are delivered
            // inside this call, which is why the vectors and counters need no lock.
            engine::Director::getInstance()->getScheduler()->update(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Fails on a timeout and also on more finishes than expected. Being a fatal assertion in a
        // helper, it ends pump but not the calling test.
        ASSERT_EQ(finishedCount, count);
    }
    std::string request(const std::string& url, const std::string& extra = "") {
        // `extra` is pasted in before the closing brace, so it has to begin with a comma, as in
        // ,"fileSize":12. The archive goes to update.7z and its contents to res, both in this
        // test's own folder.
        return R"({"url":")" + url + R"(","filePath":")" + dir + R"(update.7z","dirPath":")" + dir +
               R"(res","intervalTime":20)" + extra + "}";
    }
    std::string publishArchive(const std::string& name, const std::vector<std::string>& switches) {
        const std::string path = nginx().htdocs() + "/files/" + name;
        // "7z a" would add to an archive left under this name, so the old file is removed first.
        unlink(path.c_str());
        EXPECT_TRUE(makeArchive(path, dir + "src", switches));
        return nginx().url("/files/" + name);
    }

    std::string dir;
    int finishedCount = 0;
};

// A refused request is still answered through the callbacks: update returns false, yet exactly one
// report and one finish arrive. Text that is no JSON object gives 104; an object with a missing,
// mistyped or out-of-range member gives 105.
TEST_F(UpdateClientTest, BadRequestsGiveOneReport) {
    struct Case {
        const char* json;
        int code;
        const char* message;
    } cases[] = {
        {"{}", 105, "param error"},
        {"nope", 104, "json parse error"},
        {"[1,2]", 104, "json parse error"},
        {R"({"url":"u","filePath":"f","dirPath":"d","intervalTime":100.5})", 105, "param error"},
        {R"({"url":"u","filePath":"f","dirPath":"d","intervalTime":100,"fileSize":"12"})", 105, "param error"},
        {R"({"url":"u","filePath":"f","dirPath":"d","intervalTime":100,"segmentSize":-5})", 105, "param error"},
        {R"({"url":"u","filePath":"f","dirPath":"d","intervalTime":100,"threadCount":65})", 105, "param error"},
        {R"({"url":"u","filePath":"f","dirPath":"d","intervalTime":100,"downloaderRetryTimes":-1})", 105,
         "param error"},
        {R"({"url":7,"filePath":"f","dirPath":"d","intervalTime":100})", 105, "param error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<Report> reports;
        EXPECT_FALSE(start(c.json, &reports));
        pump();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].code, c.code);
        EXPECT_EQ(reports[0].errMsg, c.message);
        // Shows that the report had the expected JSON shape, since percent would otherwise still
        // be -1.
        EXPECT_GE(reports[0].percent, 0) << reports[0].text;
    }
}

// The percentage tells the stages apart: 96 has to be seen before anything from 100 to 150 (the
// archive test), values from 151 to 199 belong to unpacking, and 200 is the end.
TEST_F(UpdateClientTest, EveryArchiveKindIsDownloadedTestedAndUnpacked) {
    int n = 0;
    for (const ArchiveKind& kind : archiveKinds()) {
        SCOPED_TRACE(kind.name);
        const std::string url = publishArchive("kind" + std::to_string(n++) + ".7z", kind.switches);
        std::vector<Report> reports;
        // With 64 KiB segments the 600 KiB of incompressible data alone needs about ten of them,
        // so the file has to be put together from several pieces.
        ASSERT_TRUE(start(request(url, R"(,"segmentSize":65536)"), &reports));
        pump();
        ASSERT_FALSE(reports.empty());
        const Report& last = reports.back();
        EXPECT_EQ(last.code, 0) << last.text;
        EXPECT_EQ(last.percent, 200);
        int previous = 0;
        bool saw96 = false, sawTest = false, sawUnpack = false;
        for (const Report& r : reports) {
            // A value may repeat, but none may be lower than the one before it.
            EXPECT_GE(r.percent, previous) << r.text;
            previous = r.percent;
            if (r.percent == 96) saw96 = true;
            if (r.percent >= 100 && r.percent <= 150) {
                EXPECT_TRUE(saw96);
                sawTest = true;
            }
            if (r.percent > 150 && r.percent < 200) sawUnpack = true;
            // Compares addresses, not values: `last` refers to the final element of the same
            // vector, whose code was checked above.
            if (&r != &last) {
                EXPECT_EQ(r.code, 0) << r.text;
            }
        }
        EXPECT_TRUE(saw96 && sawTest && sawUnpack);
        const std::string reference = dir + "ref" + std::to_string(n);
        // n was already raised when the archive was published, so the file just served is kind n -
        // 1: in the first round n is 1 and the file is kind0.7z.
        ASSERT_TRUE(run7z({"x", "-bd", "-y", "-o" + reference, nginx().htdocs() + "/files/kind" +
                                                                   std::to_string(n - 1) + ".7z"}));
        EXPECT_EQ(listTree(dir + "res"), listTree(reference));
        EXPECT_FALSE(fileExists(dir + "update.7z"));
        EXPECT_FALSE(fileExists(dir + "update.7z.download.cfg"));
    }
}

TEST_F(UpdateClientTest, ADamagedArchiveGives102AndStays) {
    const std::string url = publishArchive("crc.7z", {"-m0=lzma2"});
    const std::string served = nginx().htdocs() + "/files/crc.7z";
    std::string bytes = corvel_test::readFile(served);
    // Offset 200 lies beyond the 32-byte start header. The file keeps its size and downloads
    // normally, so the damage shows only in the integrity test.
    bytes[200] = static_cast<char>(bytes[200] ^ 0x5a);
    corvel_test::writeFile(served, bytes);
    std::vector<Report> reports;
    ASSERT_TRUE(start(request(url), &reports));
    pump();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().code, 102);
    EXPECT_EQ(reports.back().errMsg, "File not integrity");
    EXPECT_TRUE(fileExists(dir + "update.7z"));
    // listTree returns an empty map for a folder that doesn't exist, so this holds whether or not
    // res was created.
    EXPECT_TRUE(listTree(dir + "res").empty());
}

TEST_F(UpdateClientTest, AHostileArchiveGives102AndLeavesTheOutsideAlone) {
    corvel_test::writeFile(dir + "sentinel/keep.txt", "untouched");
    const std::string served = nginx().htdocs() + "/files/hostile.7z";
    unlink(served.c_str());
    corvel_test::writeFile(dir + "evil/evil.txt", "evil");
    // 7z takes evil.txt relative to the working directory and stores it under that plain name,
    // which the rename below has to match.
    ASSERT_EQ(chdir((dir + "evil").c_str()), 0);
    ASSERT_TRUE(run7z({"a", "-bd", "-y", served, "evil.txt"}));
    // Seen from res, the new name points at the sentinel file beside it, so an unpacker that
    // obeyed it would replace "untouched" with "evil".
    ASSERT_TRUE(run7z({"rn", "-bd", "-y", served, "evil.txt", "../sentinel/keep.txt"}));
    std::vector<Report> reports;
    ASSERT_TRUE(start(request(nginx().url("/files/hostile.7z")), &reports));
    pump();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().code, 102);
    EXPECT_EQ(corvel_test::readFile(dir + "sentinel/keep.txt"), "untouched");
}

TEST_F(UpdateClientTest, AnExtractionFailureGives101AndKeepsTheArchive) {
    const std::string url = publishArchive("blocked.7z", {"-m0=lzma2"});
    // The archive needs scripts to be a folder, so unpacking is blocked here although the archive
    // passes its test.
    corvel_test::writeFile(dir + "res/scripts", "a file where a folder belongs");
    std::vector<Report> reports;
    ASSERT_TRUE(start(request(url), &reports));
    pump();
    ASSERT_FALSE(reports.empty());
    const Report& last = reports.back();
    EXPECT_EQ(last.code, 101);
    // Only the beginning is compared, so the entry named may be scripts itself or something below
    // it.
    EXPECT_EQ(last.errMsg.rfind("Cannot extract the archive entry " + dir + "res/scripts", 0), 0u) << last.text;
    EXPECT_NE(last.errMsg.find("Directory permission: "), std::string::npos);
    // 200 stands for a completed update, so a failed extraction must not show it at any point.
    for (const Report& r : reports) EXPECT_NE(r.percent, 200);
    EXPECT_TRUE(fileExists(dir + "update.7z"));
    EXPECT_FALSE(fileExists(dir + "res/" + C7z::kStagingFolder));
}

// The order of the steps matters: a size given in one request is remembered by the shared client
// and shapes the result of the next.
TEST_F(UpdateClientTest, DownloadFailuresEndWithTheirCode) {
    const std::string url = publishArchive("sized.7z", {"-m0=lzma2"});
    {
        std::vector<Report> reports;
        ASSERT_TRUE(start(request(nginx().url("/files/none.7z"), R"(,"dispatcherRetryTimes":1)"), &reports));
        pump();
        EXPECT_EQ(reports.back().code, 22);
        EXPECT_EQ(reports.back().errMsg, "HTTP error 404");
    }
    {
        std::vector<Report> reports;
        // The real archive is far larger than 12 bytes, so the size check ends the update with
        // 103.
        ASSERT_TRUE(start(request(url, R"(,"fileSize":12)"), &reports));
        pump();
        EXPECT_EQ(reports.back().code, 103);
        EXPECT_FALSE(fileExists(dir + "update.7z.download.cfg"));
    }
    {
        // fileSize persists: the next request without it still expects 12.
        std::vector<Report> reports;
        ASSERT_TRUE(start(request(url), &reports));
        pump();
        EXPECT_EQ(reports.back().code, 103);
    }
    std::vector<Report> reports;
    // An explicit 0 is a valid value that replaces the remembered 12, whereas leaving the member
    // out keeps it. It also stops the wrong size from reaching later tests that use the same
    // client.
    ASSERT_TRUE(start(request(url, R"(,"fileSize":0)"), &reports));
    pump();
    EXPECT_EQ(reports.back().code, 0);
}

TEST_F(UpdateClientTest, OneUpdateAtATimeAndAChainedUpdateWorks) {
    // 600 KiB at 1 MB/s per connection with one connection: long enough
    // to overlap.
    const std::string url = publishArchive("slow.7z", {"-m0=lzma2"});
    std::vector<Report> first, second, chained;
    ASSERT_TRUE(start(request(nginx().url("/slow/slow.7z?r=300k"), R"(,"threadCount":1,"segmentSize":1048576)"),
                      &first));
    int refusedFinished = 0;
    // Called directly because start() would set finishedCount back while the first update is still
    // running. The refusal counts into a variable of its own, so the pump below waits for the
    // first update alone.
    EXPECT_FALSE(CUpdateClient::getInstance()->update(
        request(url), [&](const std::string& text, int code) { second.push_back(parse(text, code)); },
        [&] { ++refusedFinished; }));
    pump();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].code, 105);
    EXPECT_EQ(second[0].errMsg, "update in progress");
    EXPECT_EQ(refusedFinished, 1);
    ASSERT_FALSE(first.empty());
    // The refused request must not disturb the running one, which still has to reach 200.
    EXPECT_EQ(first.back().code, 0) << first.back().text;
    EXPECT_EQ(first.back().percent, 200);

    // Started from the last report of the previous update.
    std::vector<Report> a;
    bool chainStarted = false;
    // Set back by hand, since start() is not used here. Both updates count into the same variable.
    finishedCount = 0;
    const std::string next = request(url, R"(,"threadCount":16,"segmentSize":16384)");
    ASSERT_TRUE(CUpdateClient::getInstance()->update(
        request(url),
        [&](const std::string& text, int code) {
            a.push_back(parse(text, code));
            // Only the closing success report starts the next update, and the flag keeps that from
            // happening twice. The call is made from inside the report callback, so the client has
            // to accept a new update at that point already.
            if (code == 0 && a.back().percent == 200 && !chainStarted) {
                chainStarted = CUpdateClient::getInstance()->update(
                    next, [&](const std::string& t, int c) { chained.push_back(parse(t, c)); },
                    [&] { ++finishedCount; });
            }
        },
        [&] { ++finishedCount; }));
    // Waits for both finishes, because the callbacks refer to locals of this test. If the chained
    // update never starts, the count stays at 1 and pump fails after 60 s.
    pump(2);
    EXPECT_TRUE(chainStarted);
    ASSERT_FALSE(chained.empty());
    EXPECT_EQ(chained.back().code, 0) << chained.back().text;
    EXPECT_EQ(chained.back().percent, 200);
}

}  // namespace
