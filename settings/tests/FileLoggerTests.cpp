/*
 * Checks the file loggers alone and through the store that hands them out by name. Lines are
 * buffered unless fast flush is on, so the tests enable it before reading a file back. Opening a
 * log empties it, while a file that cannot be opened turns logging into a quiet no-op. The last
 * test covers reading and clearing the crash log, with and without a logger holding it open.
 */
#include "settings/AppInformation.h"
#include "settings/TvFileLogger.h"

#include "engine/files/FileUtils.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageBoxCapture.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <regex>

using corvel_test::readFile;

namespace {

class FileLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = corvel_test::makeTempDir("logs");
        engine::FileUtils::getInstance().setWritablePath(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    corvel_test::LogCapture m_log;
    corvel_test::MessageBoxCapture m_boxes;
    std::string m_dir;
};

}  // namespace

TEST_F(FileLoggerTest, LevelsLabelsAndLineFormat) {
    tavrin::TvFileLogger logger;
    logger.setFileName(m_dir + "levels.log");
    // Lines below level 3 are dropped, so "d", "i" and "below" never appear. Level 7 has no label
    // of its own and is written as ERROR.
    logger.setLevel(3);
    logger.debug("d");
    logger.info("i");
    logger.warning("w");
    logger.error("e");
    logger.designer("g");
    logger.emit(7, "x");
    logger.emit(0, "below");
    // The earlier lines may still be buffered; one more write with fast flush on brings them all
    // into the file.
    logger.setFastFlush(true);
    logger.emit(3, "flushed");
    const std::string content = readFile(m_dir + "levels.log");
    // Group 1 is the label and group 2 the text; the time stamp is checked for its form only.
    std::regex line(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\]\[([A-Z]+)\](.*))");
    std::vector<std::string> seen;
    std::istringstream in(content);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        seen.push_back(m[1].str() + ":" + m[2].str());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"WARNING:w", "ERROR:e", "DESIGNER:g", "ERROR:x", "WARNING:flushed"}));
}

TEST_F(FileLoggerTest, ReopeningTruncatesAndUnopenableFileIsSilent) {
    corvel_test::writeFile(m_dir + "old.log", "previous run\n");
    tavrin::TvFileLogger logger;
    logger.setFastFlush(true);
    logger.setFileName(m_dir + "old.log");
    // Empty before anything is logged, so setFileName itself opens and truncates the file.
    EXPECT_EQ(readFile(m_dir + "old.log"), "");
    logger.info("new");
    EXPECT_NE(readFile(m_dir + "old.log").find("[INFO]new"), std::string::npos);

    logger.setFileName(m_dir + "missing/dir/x.log");
    EXPECT_EQ(logger.m_file_handler, nullptr);
    // The requested name is kept even though the open failed, so a name does not prove that a file
    // is open.
    EXPECT_EQ(logger.getFileName(), m_dir + "missing/dir/x.log");
    logger.error("dropped");  // no file, no crash
}

TEST_F(FileLoggerTest, RegistryFileNamesAndDebugLog) {
    AppInformation app;
    tavrin::TvFileLogger* net = app.getFileLogger("net");
    // The same name gives the same logger, so callers share one stream per file.
    EXPECT_EQ(net, app.getFileLogger("net"));
    EXPECT_EQ(net->getFileName(), m_dir + "corvel.net.log");
    // "crash" is a special case: its file name has no "corvel." prefix.
    EXPECT_EQ(app.getFileLogger("crash")->getFileName(), m_dir + "crash.log");
    EXPECT_TRUE(m_log.contains("test log file path: " + m_dir + "corvel.net.log"));

    app.setEnableLogFastFlush(true);
    app.fileDebugLog("count %d", 3);
    // The string overload writes its text as it is; a percent sign is not read as a format.
    app.fileDebugLog(std::string("100% literal"));
    app.log(4, "level %s", "four");
    // Of the 20000 characters 16383 are kept, and the line still ends with its newline.
    app.log(2, "%s", std::string(20000, 'z').c_str());
    const std::string debug = readFile(m_dir + "corvel.debug.log");
    EXPECT_NE(debug.find("[DEBUG]count 3\n"), std::string::npos);
    EXPECT_NE(debug.find("[DEBUG]100% literal\n"), std::string::npos);
    EXPECT_NE(debug.find("[ERROR]level four\n"), std::string::npos);
    // Formatted lines are bounded.
    EXPECT_NE(debug.find("[INFO]" + std::string(16383, 'z') + "\n"), std::string::npos);
}

TEST_F(FileLoggerTest, LastCrashLogIsReadOnceThenEmptied) {
    AppInformation app;
    EXPECT_EQ(app.getLastCrashLuaLog(), "");  // missing file
    corvel_test::writeFile(m_dir + "crash.log", "boom\nstack\n");
    EXPECT_EQ(app.getLastCrashLuaLog(), "boom\nstack\n");
    EXPECT_EQ(readFile(m_dir + "crash.log"), "");
    // The first read emptied the file, so the same crash is not reported twice.
    EXPECT_EQ(app.getLastCrashLuaLog(), "");

    // With the crash logger open, emptying keeps its lines at the start.
    app.setEnableLogFastFlush(true);
    tavrin::TvFileLogger* crash = app.getFileLogger("crash");
    crash->error("first");
    EXPECT_NE(app.getLastCrashLuaLog().find("[ERROR]first"), std::string::npos);
    crash->error("second");
    const std::string after = readFile(m_dir + "crash.log");
    // If the open stream kept its old offset after the file was emptied, the next write would
    // leave a gap of zero bytes at the front.
    EXPECT_EQ(after.find('\0'), std::string::npos);
    EXPECT_EQ(after.rfind("[", 0), 0u);
    EXPECT_NE(after.find("[ERROR]second"), std::string::npos);
}
