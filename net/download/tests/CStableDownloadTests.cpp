// The segmented downloader against nginx, Python's HTTP/1.0 server and the
// fault server, all on 127.0.0.1.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "net/download/CStableDownload.h"
#include "net/download/tests/DownloadFixture.h"
#include "net/testing/TestServers.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

using namespace download_test;

namespace {

// One nginx instance serves every test that calls get(). It starts on the first call and is never
// deleted, so files written under htdocs outlast their test and need distinct names.
class Nginx {
public:
    static testservers::NginxTestServer& get() {
        static Nginx* n = new Nginx();
        return n->server;
    }
    std::string root;
    testservers::NginxTestServer server;

private:
    Nginx() {
        root = corvel_test::makeTempDir("nginx-dl");
        std::string error;
        // gtest's ASSERT macros return from the function, which a constructor does not allow. The
        // failure counts against whichever test called get() first.
        if (!server.start(root + "srv", &error)) ADD_FAILURE() << error;
    }
};

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override { dir = corvel_test::makeTempDir("download"); }

    // Publishes `bytes` as htdocs/files/<name> (and so /norange/, /slow/,
    // /redirect/).
    std::string publish(const std::string& name, const std::string& bytes) {
        corvel_test::writeFile(Nginx::get().htdocs() + "/files/" + name, bytes);
        return Nginx::get().url("/files/" + name);
    }

    // Callers set just the behaviour they want; `file` and `log` are overwritten here. A second
    // call in one test destroys the previous server before it starts the next.
    std::string startFaultServer(const std::string& bytes, testservers::FaultTestServer::Options o = {}) {
        o.file = dir + "served.bin";
        o.log = dir + "ranges.log";
        corvel_test::writeFile(o.file, bytes);
        std::string error;
        fault = std::make_unique<testservers::FaultTestServer>();
        EXPECT_TRUE(fault->start(o, &error)) << error;
        return fault->url();
    }

    // Names are appended to this without a separator, so the path has to end in a slash.
    std::string dir;
    std::unique_ptr<testservers::FaultTestServer> fault;
};

// Segments are 16384 bytes and both ends of a range are inclusive: 0-16383, 16384-32767, then the
// remaining 40000 - 32768 = 7232 bytes as 32768-39999. The two-byte probe comes first, as the
// total must be known before anything can be cut.
TEST_F(DownloaderTest, A40000ByteFileIsCutIntoThreeSegmentsAfterTheProbe) {
    const std::string bytes = randomBytes(40000, 1);
    const std::string url = startFaultServer(bytes);
    CStableDownload d(url, dir + "out.bin");
    RunResult r = runDownload(d);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, 0) << r.message;
    EXPECT_EQ(sha256OfFile(dir + "out.bin"), sha256Hex(bytes));
    EXPECT_EQ(d.getTotalSize(), 40000);
    EXPECT_EQ(d.getDownloadedSize(), 40000);
    EXPECT_FALSE(fileExists(dir + "out.bin.download.cfg"));
    std::vector<std::string> ranges = fault->loggedRanges();
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges[0], "bytes=0-1");
    // Segment requests may arrive in any order, so they are sorted without the probe. Text order
    // equals numeric order here because the starts begin with 0, 1 and 3.
    std::vector<std::string> segments(ranges.begin() + 1, ranges.end());
    std::sort(segments.begin(), segments.end());
    EXPECT_EQ(segments, (std::vector<std::string>{"bytes=0-16383", "bytes=16384-32767", "bytes=32768-39999"}));
}

TEST_F(DownloaderTest, LargeFileOverNginxAndItsRedirect) {
    const std::string bytes = randomBytes(3 * 1024 * 1024 + 17, 2);
    publish("large.bin", bytes);
    for (const char* prefix : {"/files/", "/redirect/"}) {
        SCOPED_TRACE(prefix);
        // prefix[1] is a char, which to_string turns into its number: 'f' gives large102.bin and
        // 'r' gives large114.bin, so the second run cannot pass on the first one's file.
        const std::string out = dir + "large" + std::to_string(prefix[1]) + ".bin";
        CStableDownload d(Nginx::get().url(std::string(prefix) + "large.bin"), out);
        RunResult r = runDownload(d);
        EXPECT_EQ(r.code, 0) << r.message;
        EXPECT_EQ(sha256OfFile(out), sha256Hex(bytes));
        EXPECT_FALSE(fileExists(out + ".download.cfg"));
    }
}

TEST_F(DownloaderTest, ServersIgnoringRangesGiveWholeFileMode) {
    const std::string bytes = randomBytes(300000, 3);
    publish("whole.bin", bytes);
    // Python's server speaks HTTP/1.0 and ignores ranges.
    corvel_test::writeFile(dir + "www/whole.bin", bytes);
    const int port = testservers::unusedLoopbackPort();
    testservers::ChildProcess python;
    ASSERT_TRUE(python.start({"/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                              dir + "www", std::to_string(port)},
                             nullptr));
    std::string body;
    const std::string pythonUrl = "http://127.0.0.1:" + std::to_string(port) + "/whole.bin";
    // A started process is not yet a listening one, so this polls for 500 rounds with 20 ms
    // pauses, about 10 s. Without a 200 the loop just ends and the download below fails.
    for (int i = 0; i < 500 && testservers::httpGet(pythonUrl, nullptr) != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (const std::string& url : {Nginx::get().url("/norange/whole.bin"), pythonUrl}) {
        SCOPED_TRACE(url);
        const std::string out = dir + "whole" + std::to_string(url.size()) + ".bin";
        corvel_test::writeFile(out, randomBytes(400000, 9));  // an older, longer file
        CStableDownload d(url, out);
        RunResult r = runDownload(d);
        EXPECT_EQ(r.code, 0) << r.message;
        EXPECT_EQ(d.getTotalSize(), 300000);
        EXPECT_EQ(sha256OfFile(out), sha256Hex(bytes));
        EXPECT_FALSE(fileExists(out + ".download.cfg"));
    }
}

TEST_F(DownloaderTest, AnOlderLongerFileEndsAtTheNewSize) {
    const std::string bytes = randomBytes(50000, 4);
    const std::string url = publish("shorter.bin", bytes);
    // Writing the new bytes in place would leave 40000 old ones behind them. The digest covers the
    // whole file, so a missing truncation shows.
    corvel_test::writeFile(dir + "out.bin", randomBytes(90000, 5));
    CStableDownload d(url, dir + "out.bin");
    RunResult r = runDownload(d);
    EXPECT_EQ(r.code, 0) << r.message;
    EXPECT_EQ(sha256OfFile(dir + "out.bin"), sha256Hex(bytes));
}

TEST_F(DownloaderTest, AnEmptyFile) {
    const std::string url = publish("empty.bin", "");
    // With no bytes to fetch, nothing would overwrite this text; the file has to be cut to zero
    // length.
    corvel_test::writeFile(dir + "out.bin", "old content");
    CStableDownload d(url, dir + "out.bin");
    RunResult r = runDownload(d);
    EXPECT_EQ(r.code, 0) << r.message;
    EXPECT_EQ(corvel_test::readFile(dir + "out.bin"), "");
    EXPECT_FALSE(fileExists(dir + "out.bin.download.cfg"));
}

// Side files as an interrupted download leaves them: one record per
// segment (older files) or adjacent ranges merged.
TEST_F(DownloaderTest, ResumesFromSideFilesWithoutAProbe) {
    const std::string bytes = randomBytes(200000, 6);
    // Records are inclusive ranges still to be fetched, so {180000, 199999} stands for 20000
    // bytes. {100, 99} ends before it begins and counts as 0; with 11 bytes for {0, 10} and 10 for
    // {199990, 199999} that case misses 21.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> records;
        int missing;
    } cases[] = {
        {"one record per segment", {{16384, 32767}, {32768, 49151}, {180000, 199999}}, 16384 * 2 + 20000},
        {"merged", {{16384, 49151}, {180000, 199999}}, 16384 * 2 + 20000},
        {"with an empty record", {{100, 99}, {0, 10}, {199990, 199999}}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testservers::FaultTestServer::Options o;
        // The rate is limited because the downloaded size is checked while the transfer is already
        // running; at full speed, arriving bytes could change the count first.
        o.bytesPerSecond = 2 * 1024 * 1024;
        const std::string url = startFaultServer(bytes, o);
        unlink((dir + "ranges.log").c_str());
        // The missing ranges are zeroed, so one that is skipped gives a digest mismatch instead of
        // passing on bytes that were right from the start.
        std::string partial = bytes;
        for (const auto& rec : c.records) {
            for (int i = rec.first; i <= rec.second; ++i) partial[static_cast<size_t>(i)] = 0;
        }
        corvel_test::writeFile(dir + "out.bin", partial);
        writeSideFileRecords(dir + "out.bin.download.cfg", c.records);
        CStableDownload d(url, dir + "out.bin");
        // Started here rather than in runDownload, so that the sizes can be read before the
        // polling begins.
        d.download();
        // No probe is needed for this: the last record ends at 199999 and the partial file is
        // 200000 bytes long.
        EXPECT_EQ(d.getTotalSize(), 200000);
        EXPECT_EQ(d.getDownloadedSize(), 200000 - c.missing);
        RunResult r = runDownload(d, 60, false);
        EXPECT_EQ(r.code, 0) << r.message;
        EXPECT_EQ(sha256OfFile(dir + "out.bin"), sha256Hex(bytes));
        EXPECT_FALSE(fileExists(dir + "out.bin.download.cfg"));
        for (const std::string& range : fault->loggedRanges()) EXPECT_NE(range, "bytes=0-1");
    }
}

TEST_F(DownloaderTest, SideFilesThatAreNoStateAreDroppedAndTheDownloadStartsOver) {
    const std::string bytes = randomBytes(30000, 7);
    const std::string url = publish("restart.bin", bytes);
    // Each list holds one record that cannot describe a file: a negative begin, and an end at the
    // largest 32-bit int, whose length of 2147483648 no longer fits that type.
    const std::vector<std::vector<std::pair<int, int>>> hostile = {
        {{-5, 100}},
        {{0, 2147483647}},
    };
    for (const auto& records : hostile) {
        writeSideFileRecords(dir + "out.bin.download.cfg", records);
        CStableDownload d(url, dir + "out.bin");
        RunResult r = runDownload(d);
        EXPECT_EQ(r.code, 0) << r.message;
        EXPECT_EQ(sha256OfFile(dir + "out.bin"), sha256Hex(bytes));
    }
    // Larger than 16 MiB.
    corvel_test::writeFile(dir + "out.bin.download.cfg", std::string(16 * 1024 * 1024 + 8, '\0'));
    CStableDownload d(url, dir + "out.bin");
    RunResult r = runDownload(d);
    EXPECT_EQ(r.code, 0) << r.message;
    EXPECT_EQ(sha256OfFile(dir + "out.bin"), sha256Hex(bytes));
    EXPECT_FALSE(fileExists(dir + "out.bin.download.cfg"));
}

TEST_F(DownloaderTest, AnotherSizeGives103AndDropsTheSideFile) {
    const std::string url = publish("size.bin", randomBytes(1001, 8));
    {
        CStableDownload d(url, dir + "a.bin");
        // A size set before download() is the one the caller expects. One byte of difference, 1000
        // against the 1001 served, is enough for 103.
        d.totalSize = 1000;
        RunResult r = runDownload(d);
        EXPECT_EQ(r.code, 103);
        EXPECT_EQ(r.message, "file size not match");
        EXPECT_FALSE(fileExists(dir + "a.bin.download.cfg"));
    }
    {
        // A side file that implies 5000 bytes.
        corvel_test::writeFile(dir + "b.bin", std::string(5000, 'x'));
        writeSideFileRecords(dir + "b.bin.download.cfg", {{100, 4999}});
        CStableDownload d(url, dir + "b.bin");
        // Three sizes disagree: 5000 from the side file, 6000 from the caller and 1001 on the
        // server. A side file left behind would bring the conflict into the next run.
        d.totalSize = 6000;
        RunResult r = runDownload(d);
        EXPECT_EQ(r.code, 103);
        EXPECT_FALSE(fileExists(dir + "b.bin.download.cfg"));
    }
    {
        // The file changed on the server between the runs.
        corvel_test::writeFile(dir + "c.bin", std::string(2000, 'x'));
        writeSideFileRecords(dir + "c.bin.download.cfg", {{0, 1999}});
        CStableDownload d(url, dir + "c.bin");
        RunResult r = runDownload(d);
        EXPECT_EQ(r.code, 103);
        EXPECT_FALSE(fileExists(dir + "c.bin.download.cfg"));
    }
}

TEST_F(DownloaderTest, ATotalPast32BitsGives103) {
    testservers::FaultTestServer::Options o;
    o.fault = "hugetotal";
    o.every = 1;
    const std::string url = startFaultServer(randomBytes(5000, 12), o);
    CStableDownload d(url, dir + "huge.bin");
    RunResult r = runDownload(d);
    EXPECT_EQ(r.code, 103);
    EXPECT_EQ(r.message, "file size not match");
    // A single logged range shows that the oversized total is neither retried nor cut into
    // segments.
    EXPECT_EQ(fault->loggedRanges(), std::vector<std::string>{"bytes=0-1"});
}

TEST_F(DownloaderTest, AnHtmlPageNeverReachesTheFile) {
    corvel_test::writeFile(Nginx::get().htdocs() + "/html200/page.html",
                           "<html><body><h1>Maintenance</h1><p>back soon</p></body></html>\n");
    CStableDownload d(Nginx::get().url("/html200/page.html"), dir + "out.bin");
    d.downloaderRetryTimes = 3;
    RunResult r = runDownload(d);
    EXPECT_EQ(r.code, 23);
    EXPECT_EQ(r.message, "couldn't write file");
    // The notice is looked up in r.set, which onCode fills. r.codes comes from polling once a
    // millisecond and can miss a 107 that is quickly replaced.
    EXPECT_TRUE(contains(r.set, 107));
    EXPECT_EQ(corvel_test::readFile(dir + "out.bin").find("<html>"), std::string::npos);
    EXPECT_TRUE(fileExists(dir + "out.bin.download.cfg"));  // kept for a later attempt
}

TEST_F(DownloaderTest, RetryNoticesAreReportedOnce) {
    CStableDownload d("http://127.0.0.1:1/x", dir + "out.bin");
    std::string msg;
    d.error(107);
    EXPECT_EQ(d.getLastError(msg), 107);
    EXPECT_EQ(msg, "retry downloader");
    EXPECT_EQ(d.getLastError(msg), 0);
    EXPECT_EQ(msg, "");
    d.error(106);
    EXPECT_EQ(d.getLastError(msg), 106);
    EXPECT_EQ(msg, "retry dispatcher");
    EXPECT_EQ(d.getLastError(msg), 0);
    // Unlike the two retry notices, a real error stays after it has been read. runDownload depends
    // on this, as its poll loop may read the final code before the last read does.
    d.error(23);
    EXPECT_EQ(d.getLastError(msg), 23);
    EXPECT_EQ(d.getLastError(msg), 23);
}

// Every fault the server can inject, on every 5th request: the file is
// byte-identical or the download ends with the documented code.
TEST_F(DownloaderTest, InjectedFaultsEndInTheRightFileOrTheirCode) {
    const std::string bytes = randomBytes(600000, 10);
    // "total" is the one fault that ends the download, since asking again does not settle which
    // size is right; the others must lead to a complete file.
    struct Case {
        const char* fault;
        int code;
    } cases[] = {
        {"drop", 0},  {"short", 0},     {"empty", 0},   {"excess", 0}, {"shift", 0},
        {"total", 103}, {"status200", 0}, {"html503", 0}, {"stall", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        testservers::FaultTestServer::Options o;
        o.fault = c.fault;
        o.every = 5;
        o.stallMs = 300;
        o.bytesPerSecond = 50 * 1024 * 1024;
        const std::string url = startFaultServer(bytes, o);
        const std::string out = dir + c.fault + ".bin";
        CStableDownload d(url, out);
        // High enough that repeated faults do not use up the retries, which would turn an expected
        // 0 into an error code.
        d.downloaderRetryTimes = 1000;
        RunResult r = runDownload(d, 90);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.code, c.code) << r.message;
        if (c.code == 0) {
            EXPECT_EQ(sha256OfFile(out), sha256Hex(bytes));
            // A cut answer keeps its bytes; the rest is fetched again without a failure.
            const std::string kind = c.fault;
            if (kind != "excess" && kind != "drop" && kind != "short") {
                EXPECT_TRUE(contains(r.set, 107));
            }
            EXPECT_FALSE(fileExists(out + ".download.cfg"));
        } else {
            EXPECT_FALSE(fileExists(out + ".download.cfg"));
        }
    }
}

TEST_F(DownloaderTest, AStalledAnswerEndsWithTheTimeOut) {
    const std::string bytes = randomBytes(100000, 11);
    testservers::FaultTestServer::Options o;
    o.fault = "stall";
    o.every = 1;
    // The 5 s stall outlasts the 1 s time-out set below and hits every request, so a retry cannot
    // succeed either.
    o.stallMs = 5000;
    const std::string url = startFaultServer(bytes, o);
    CStableDownload d(url, dir + "out.bin");
    d.requestTimeoutSeconds = 1;
    d.dispatcherRetryTimes = 1;
    RunResult r = runDownload(d);
    EXPECT_EQ(r.code, 28);
    EXPECT_FALSE(r.message.empty());
    EXPECT_NE(r.message, "retry dispatcher");
}

TEST_F(DownloaderTest, ProbeFailures) {
    // 404 with an HTML page.
    {
        CStableDownload d(Nginx::get().url("/files/missing.bin"), dir + "a.bin");
        RunResult r = runDownload(d);
        EXPECT_EQ(r.code, 22);
        EXPECT_EQ(r.message, "HTTP error 404");
        EXPECT_TRUE(contains(r.set, 106));
    }
    // Nothing listens on the port.
    {
        CStableDownload d("http://127.0.0.1:" + std::to_string(testservers::unusedLoopbackPort()) + "/x",
                          dir + "b.bin");
        RunResult r = runDownload(d);
        EXPECT_EQ(r.code, 7);
        EXPECT_EQ(r.message, "couldn't connect host");
        EXPECT_TRUE(contains(r.set, 106));
        // r.codes folds neighbouring repeats, so a count of 1 means that 7 was seen in one
        // unbroken stretch and did not give way to a 106 in between.
        EXPECT_EQ(std::count(r.codes.begin(), r.codes.end(), 7), 1);
    }
}

// No test publishes x, so 101 instead of the 22 of a 404 shows that the destination is tried
// first. The folder does not exist, hence the dashes and zeros.
TEST_F(DownloaderTest, AMissingFolderGivesTheDiskMessage) {
    const std::string path = dir + "no/such/folder/out.bin";
    CStableDownload d(Nginx::get().url("/files/x"), path);
    RunResult r = runDownload(d);
    EXPECT_EQ(r.code, 101);
    EXPECT_EQ(r.message, "Cannot open or create the download dst file " + path +
                             " Directory permission: ---------- Disk space: Disk Size: 0, Avail: 0, inodes: 0, "
                             "ifree: 0\n\n");
    // A folder that exists: its permissions and a real size.
    const std::string blocked = dir + "file/out.bin";
    // A plain file stands where the folder should be, so out.bin cannot be created, yet the parent
    // path can be examined: -rw-r--r-- is that file's own mode, without a folder's 'd'.
    corvel_test::writeFile(dir + "file", "not a folder");
    CStableDownload e(Nginx::get().url("/files/x"), blocked);
    r = runDownload(e);
    EXPECT_EQ(r.code, 101);
    // rfind(prefix, 0) matches at position 0 or not at all, so this tests how the message starts;
    // the disk numbers after it differ by machine.
    EXPECT_EQ(r.message.rfind("Cannot open or create the download dst file " + blocked +
                                  " Directory permission: -rw-r--r-- Disk space: Disk Size: ",
                              0),
              0u)
        << r.message;
}

TEST_F(DownloaderTest, OutOfRangeTuningGives105AndStartsNothing) {
    // The lambdas capture nothing, which lets them convert to the plain function pointer `apply`.
    // Each case spoils one setting of a new downloader.
    struct Case {
        const char* name;
        void (*apply)(CStableDownload&);
    } cases[] = {
        {"no threads", [](CStableDownload& d) { d.threadCount = 0; }},
        {"65 threads", [](CStableDownload& d) { d.threadCount = 65; }},
        {"negative segments", [](CStableDownload& d) { d.segmentSize = -5; }},
        {"negative retries", [](CStableDownload& d) { d.downloaderRetryTimes = -1; }},
        {"negative size", [](CStableDownload& d) { d.totalSize = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStableDownload d(Nginx::get().url("/files/x"), dir + "never.bin");
        c.apply(d);
        RunResult r = runDownload(d);
        EXPECT_EQ(r.code, 105);
        EXPECT_FALSE(fileExists(dir + "never.bin"));
    }
}

}  // namespace
