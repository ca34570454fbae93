// app.downloadFile through the `corvel` command: a game script updates its
// resources from nginx on 127.0.0.1.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "net/testing/TestServers.h"
#include "testsupport/CorvelProcess.h"
#include "testsupport/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// Builds a small 7z archive, serves it from an nginx instance owned by the fixture, and runs the
// update game against it. The test talks to the script through environment variables and reads the
// result from its output, its exit code and the files left in the work directory.
class UpdateScript : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        work = fs::path(CORVEL_BINARY_DIR) / "test-work" / "update-script" / info->name();
        fs::remove_all(work);
        fs::create_directories(work / "src/scripts");
        std::string error;
        ASSERT_TRUE(nginx.start((work / "nginx").string(), &error)) << error;
        corvel_test::writeFile((work / "src/scripts/main.lua").string(), "print('updated main')\n");
        corvel_test::writeFile((work / "src/readme.txt").string(), std::string(200000, 'r'));
        const std::string archive = nginx.htdocs() + "/files/res.7z";
        // The cd makes the archive store paths relative to src, so scripts/main.lua later unpacks
        // to res/scripts/main.lua. The && carries a failed cd into the exit status checked below.
        const std::string command = "cd '" + (work / "src").string() + "' && /usr/bin/7z a -bd -y -m0=lzma2 '" +
                                    archive + "' . > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    void TearDown() override {
        // setenv changes the test process itself, so without this the values would outlive the
        // test.
        unsetenv("UPDATE_REQUEST");
        unsetenv("UPDATE_HANDLER");
        unsetenv("UPDATE_DONE_FILE");
    }
    corvel_test::RunResult run(const std::string& url, const std::string& handler) {
        // Builds the JSON by joining raw strings, giving
        // {"url":"...","filePath":"...","dirPath":"...","intervalTime":20}. Values are not
        // escaped, so they must not contain quotes or backslashes.
        const std::string request = R"({"url":")" + url + R"(","filePath":")" + (work / "res.7z").string() +
                                    R"(","dirPath":")" + (work / "res").string() + R"(","intervalTime":20})";
        setenv("UPDATE_REQUEST", request.c_str(), 1);
        setenv("UPDATE_HANDLER", handler.c_str(), 1);
        setenv("UPDATE_DONE_FILE", (work / "res/scripts/main.lua").string().c_str(), 1);
        // Headless frames are not paced: the scripts end the run themselves.
        const std::string game = (fs::path(CORVEL_TEST_DIR) / "tests/games/update").string();
        return corvel_test::runCorvel({"run", game, "--headless", "--data", (work / "data").string(), "--frames",
                                       "50000000", "--print"},
                                      corvel_test::CapturedOutput::kStandardOutputOnly);
    }

    fs::path work;
    testservers::NginxTestServer nginx;
};

// After a successful update the unpacked script has the served content and the downloaded archive
// is gone. Both progress reports must appear in the output.
TEST_F(UpdateScript, AScriptUpdatesItsResources) {
    corvel_test::RunResult r = run(nginx.url("/files/res.7z"), "all");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("report 0 {\"percent\":96,"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("report 0 {\"percent\":200,"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("updated"), std::string::npos);
    EXPECT_EQ(corvel_test::readFile((work / "res/scripts/main.lua").string()), "print('updated main')\n");
    EXPECT_FALSE(fs::exists(work / "res.7z"));
}

// The server has no missing.7z. Exit code 3 is not one that runGame returns, so it shows the
// script received the failure and chose its own code.
TEST_F(UpdateScript, AFailedUpdateReachesTheScriptWithItsCode) {
    corvel_test::RunResult r = run(nginx.url("/files/missing.7z"), "all");
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("failed 22"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("HTTP error 404"), std::string::npos) << r.output;
}

TEST_F(UpdateScript, AHandlerReturningOneGetsOneReport) {
    corvel_test::RunResult r = run(nginx.url("/files/res.7z"), "once");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The line break in the pattern keeps a count such as 10 from matching.
    EXPECT_NE(r.output.find("reports 1\n"), std::string::npos) << r.output;
}

}  // namespace
