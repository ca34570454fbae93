/*
 * Runs file downloads through the real queue against the two local servers and checks what is left
 * on disk. Each test waits for the task's id, then compares the status, the target file and any
 * sibling files named after the target plus a dot. Together they pin down that a target changes
 * only when the download succeeds.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "net/http/FileCommunicationTask.h"
#include "net/http/tests/HttpQueueFixture.h"
#include "testsupport/WholeFile.h"

namespace {

// Files in the directory of `path` whose names start with its name + ".".
std::vector<std::string> temporariesOf(const std::string& path) {
    std::string dir = path.substr(0, path.rfind('/'));
    // The path must contain a slash. For "/a/keep.bin" the directory is "/a" and the prefix
    // "keep.bin."; the trailing dot keeps the target itself out of the result.
    std::string prefix = path.substr(path.rfind('/') + 1) + ".";
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // starts-with test.
            if (std::string(e->d_name).rfind(prefix, 0) == 0) found.push_back(e->d_name);
        }
        closedir(d);
    }
    return found;
}

// A missing file gives a marker text, so a comparison fails with a readable message.
std::string contentOf(const std::string& path) { return corvel_test::readFileIfPresent(path).value_or("<missing>"); }

std::string pattern(size_t n) {
    std::string s(n, '\0');
    // i * 7 alone repeats every 256 bytes, so a block written at the wrong offset could go
    // unnoticed. The i / 251 term shifts each round: byte 0 is 0, but byte 256 is 1.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return s;
}

}  // namespace

class FileTask : public HttpQueueTest {
protected:
    void SetUp() override {
        HttpQueueTest::SetUp();
        payload = pattern(300 * 1024);
        ASSERT_TRUE(corvel_test::writeFile(files().htdocs() + "/files/pack.bin", payload));
    }

    int run(FileCommunicationTask* task) {
        // The id is read before the task is handed over, while no worker can be using it.
        int id = task->id;
        queue()->addTask(task);
        EXPECT_TRUE(waitFor(id));
        return queue()->getFinishedTaskStatus(id);
    }

    std::string payload;
};

TEST_F(FileTask, DownloadsIntoThePathAndReplacesTheOldFile) {
    std::string target = scratch("pack.bin");
    ASSERT_TRUE(corvel_test::writeFile(target, "old content"));
    int id = queue()->addFileTask(target.c_str(), files().url("/files/pack.bin").c_str(), 1);
    ASSERT_TRUE(waitFor(id));
    EXPECT_EQ(queue()->getFinishedTaskStatus(id), 0) << queue()->getTaskCURLErrorMessage(id);
    EXPECT_EQ(contentOf(target), payload);
    EXPECT_TRUE(temporariesOf(target).empty());
    EXPECT_EQ(queue()->getJsonTaskResponse(id), nullptr) << "file tasks have no JSON response";

    // An error page with status 200 is content like any other.
    ASSERT_TRUE(corvel_test::writeFile(files().htdocs() + "/html200/oops.bin", "<html>maintenance</html>"));
    id = queue()->addFileTask(target.c_str(), files().url("/html200/oops.bin").c_str(), 1);
    ASSERT_TRUE(waitFor(id));
    EXPECT_EQ(queue()->getFinishedTaskStatus(id), 0);
    EXPECT_EQ(contentOf(target), "<html>maintenance</html>");
}

// Each case starts with a known old file and must leave it untouched, whatever ends the transfer.
// The 3000-range statuses are 3000 plus libcurl's result code, for example 3007 for a refused
// connection and 3028 for the 400 ms limit on the slow download. A 404 and a 302 both end as 3022,
// so a redirect is not followed.
TEST_F(FileTask, FailedTransfersKeepTheOldFileAndLeaveNoTemporary) {
    std::string target = scratch("keep.bin");
    int closedPort = testservers::unusedLoopbackPort();
    struct Case {
        std::string url;
        int timeoutMs;
        int status;
        const char* message;  // part of the error text
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/pack.bin", 30000, 3007, ""},
        {api().url("/bytes?size=200000&drop=70000"), 30000, 3018, ""},
        {files().url("/close"), 30000, 3052, ""},
        {files().url("/slow/pack.bin?r=50k"), 400, 3028, ""},
        {files().url("/files/absent.bin"), 30000, 3022, "404"},
        {files().url("/redirect/pack.bin"), 30000, 3022, "302"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ASSERT_TRUE(corvel_test::writeFile(target, "precious"));
        // The task is built by hand because its time limit has to be set before it is queued.
        auto* task = new FileCommunicationTask(target.c_str(), c.url.c_str());
        task->timeoutMs = c.timeoutMs;
        int id = task->id;
        EXPECT_EQ(run(task), c.status);
        std::string message = queue()->getTaskCURLErrorMessage(id);
        EXPECT_FALSE(message.empty());
        // An empty expected text is found in any message, so those cases only require that the
        // message is not empty.
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(contentOf(target), "precious");
        EXPECT_TRUE(temporariesOf(target).empty());
        queue()->removeFinishedTask(id);
    }
}

TEST_F(FileTask, FailedTransferWithoutOldFileLeavesNothing) {
    std::string target = scratch("fresh.bin");
    int id = queue()->addFileTask(target.c_str(), api().url("/bytes?size=5000&drop=100").c_str(), 1);
    ASSERT_TRUE(waitFor(id));
    EXPECT_EQ(queue()->getFinishedTaskStatus(id), 3018);
    struct stat st;
    // stat fails when nothing exists under the name, so the 4900 or fewer bytes that did arrive
    // must not show up as a file.
    EXPECT_NE(stat(target.c_str(), &st), 0);
    EXPECT_TRUE(temporariesOf(target).empty());
}

TEST_F(FileTask, UnwritableTemporaryGivesStatusOne) {
    std::string target = scratch("no/such/dir/pack.bin");
    // Capturing starts before the task is queued so that the worker's output is not missed. The
    // result of waitFor is asserted only after the capture has ended; an earlier exit would leave
    // stdout redirected for the following tests.
    testing::internal::CaptureStdout();
    int id = queue()->addFileTask(target.c_str(), files().url("/files/pack.bin").c_str(), 1);
    bool done = waitFor(id);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done);
    // Failing to open the temporary gives the plain status 1, outside the 3000 range of transfer
    // errors.
    EXPECT_EQ(queue()->getFinishedTaskStatus(id), 1);
    EXPECT_NE(out.find("ERROR: can not open file for write, [" + target + "."), std::string::npos) << out;
    EXPECT_TRUE(api().record().find("pack.bin") == std::string::npos) << "no request was made";
}
