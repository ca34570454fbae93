/*
 * Checks lookup, bounded reads, writes and profiling of the shared FileUtils object against a
 * fixture tree and a temporary directory. Because that object keeps its settings between tests,
 * the fixture resets them before each one, and a test may then change them freely. Package reader
 * cases use an in-memory package, and the profiler case records begin and end calls in a global
 * list. Several expectations depend on the exact bytes and names in the fixture tree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <atomic>
#include <thread>

#include "engine/base/Profiler.h"
#include "engine/files/FileUtils.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using engine::Bytes;
using engine::FileReadError;
using engine::FileUtils;

namespace {

// Ends with a slash, so expected paths can be built by plain concatenation.
const std::string kFixtures = std::string(CORVEL_TEST_DIR) + "/tests/fixtures/";

class FileUtilsTest : public ::testing::Test {
protected:
    // Puts back every setting a test may have changed, including a reader or a low read limit left
    // by a test that stopped early at a failed ASSERT.
    void SetUp() override {
        m_temp = corvel_test::makeTempDir("files");
        auto& fu = FileUtils::getInstance();
        fu.setPackageRoot(kFixtures + "package");
        fu.setPackageReader(nullptr);
        fu.setSearchPaths({});
        // The writable directory is only named here, not created; a test that writes relative
        // paths has to call createDirectory first.
        fu.setWritablePath(m_temp + "writable");
        fu.setReadLimit(FileUtils::kDefaultReadLimit);
    }
    void TearDown() override { std::filesystem::remove_all(m_temp); }
    std::string m_temp;
    corvel_test::LogCapture m_log;
};

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

// Uses shared.txt, which exists in both trees with different text, to show which location won.
TEST_F(FileUtilsTest, ResolvesRelativeAgainstRootThenSearchPathsInOrder) {
    auto& fu = FileUtils::getInstance();
    EXPECT_EQ(fu.getPackageRoot(), kFixtures + "package/");
    EXPECT_EQ(fu.fullPathForFilename("hello.txt"), kFixtures + "package/hello.txt");
    EXPECT_EQ(fu.fullPathForFilename("sub/nested.txt"), kFixtures + "package/sub/nested.txt");
    // No search path is set yet, so the file in the extra tree is out of reach.
    EXPECT_EQ(fu.fullPathForFilename("only-extra.txt"), "");

    // A relative search path is taken under the root; an absolute one as is.
    fu.setSearchPaths({"../extra", kFixtures + "package/sub"});
    // Paths are joined as text and not normalised, which is why ".." is still in the result.
    EXPECT_EQ(fu.fullPathForFilename("only-extra.txt"), kFixtures + "package/../extra/only-extra.txt");
    // Neither the root nor "../extra" has this name at its top level, so the second search path
    // supplies it.
    EXPECT_EQ(fu.fullPathForFilename("nested.txt"), kFixtures + "package/sub/nested.txt");
    // The root wins over the search paths.
    EXPECT_EQ(fu.getStringFromFile("shared.txt"), "from package\n");

    // With the root pointing elsewhere, the first search path that has the
    // file wins.
    fu.setPackageRoot(m_temp);
    // The temporary directory used as root has no shared.txt, so only the order of these two
    // entries decides.
    fu.setSearchPaths({kFixtures + "extra", kFixtures + "package"});
    EXPECT_EQ(fu.getStringFromFile("shared.txt"), "from extra\n");
    fu.setSearchPaths({kFixtures + "package", kFixtures + "extra"});
    EXPECT_EQ(fu.getStringFromFile("shared.txt"), "from package\n");
}

TEST_F(FileUtilsTest, AbsolutePathsAreUsedAsTheyAre) {
    auto& fu = FileUtils::getInstance();
    std::string abs = kFixtures + "extra/only-extra.txt";
    EXPECT_EQ(fu.fullPathForFilename(abs), abs);
    EXPECT_TRUE(fu.isFileExist(abs));
    // An absolute path is never looked up under the root.
    EXPECT_FALSE(fu.isFileExist("/hello.txt"));
    // Relies on the machine having no hello.txt in its file system root.
    EXPECT_EQ(fu.fullPathForFilename("/hello.txt"), "");
}

TEST_F(FileUtilsTest, ExistenceChecksTellFilesFromDirectories) {
    auto& fu = FileUtils::getInstance();
    EXPECT_TRUE(fu.isFileExist("hello.txt"));
    EXPECT_FALSE(fu.isDirectoryExist("hello.txt"));
    EXPECT_TRUE(fu.isDirectoryExist("sub"));
    EXPECT_FALSE(fu.isFileExist("sub"));
    EXPECT_FALSE(fu.isFileExist("missing.txt"));
    EXPECT_FALSE(fu.isFileExist(""));
    // The size counts the NUL bytes too: the fixture holds 8 bytes, listed in the exact read test.
    EXPECT_EQ(fu.getFileSize("nul.bin"), 8);
    EXPECT_EQ(fu.getFileSize("empty.bin"), 0);
    EXPECT_EQ(fu.getFileSize("missing.txt"), -1);
    // A directory has no size here and gives the same answer as a missing name.
    EXPECT_EQ(fu.getFileSize("sub"), -1);
}

TEST_F(FileUtilsTest, WholeFileReadsReturnExactBytes) {
    auto& fu = FileUtils::getInstance();
    auto nul = fu.getFileData("nul.bin", "rb");
    ASSERT_TRUE(nul.has_value());
    EXPECT_EQ(*nul, (Bytes{'a', 0, 'b', 0, 0, 'c', 0xff, '\n'}));
    // The explicit length is needed because the literal contains NULs; without it the string would
    // end after "a".
    EXPECT_EQ(fu.getStringFromFile("nul.bin"), std::string("a\0b\0\0c\xff\n", 8));

    // An empty file is a successful read of nothing, not a failure.
    auto empty = fu.getFileData("empty.bin", "rb");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    EXPECT_EQ(fu.getFileData("hello.txt", "r"), bytesOf("hello\n"));
}

TEST_F(FileUtilsTest, FailedReadsGiveNothingAndALogLine) {
    auto& fu = FileUtils::getInstance();
    // The first three cases fail during lookup or on the file type, the last three on the mode
    // before any lookup.
    struct Case {
        const char* name;
        const char* mode;
    } cases[] = {{"missing.txt", "rb"}, {"sub", "rb"}, {"", "rb"}, {"hello.txt", "wb"}, {"hello.txt", "r+"},
                 {"hello.txt", nullptr}};
    for (const auto& c : cases) {
        // Cleared for each case, so the count below belongs to one read only.
        m_log.lines.clear();
        EXPECT_FALSE(fu.getFileData(c.name, c.mode).has_value()) << c.name << " " << (c.mode ? c.mode : "null");
        // Exactly one line: the overload that checks the mode logs and returns without calling the
        // other, so a failure is not logged twice.
        EXPECT_EQ(m_log.lines.size(), 1u) << c.name;
    }
    FileReadError error;
    // This overload takes no mode and reports the cause through the last argument.
    EXPECT_FALSE(fu.getFileData("missing.txt", 100, &error));
    EXPECT_EQ(error, FileReadError::NotFound);
    EXPECT_FALSE(fu.getFileData("sub", 100, &error));
    EXPECT_EQ(error, FileReadError::NotAFile);
    EXPECT_EQ(fu.getStringFromFile("missing.txt"), "");
}

TEST_F(FileUtilsTest, BoundedReadRefusesBiggerFiles) {
    auto& fu = FileUtils::getInstance();
    FileReadError error = FileReadError::None;
    // The limit is inclusive: 8 bytes against a maximum of 8 pass, while the maximum of 7 below
    // refuses the same file.
    EXPECT_EQ(fu.getFileData("nul.bin", 8, &error)->size(), 8u);  // exactly at the limit
    EXPECT_EQ(error, FileReadError::None);

    m_log.lines.clear();
    EXPECT_FALSE(fu.getFileData("nul.bin", 7, &error).has_value());
    EXPECT_EQ(error, FileReadError::TooLarge);
    // An ASSERT, because the next line indexes the first entry and must not run on an empty list.
    ASSERT_EQ(m_log.lines.size(), 1u);
    EXPECT_NE(m_log.lines[0].find("larger than the read limit"), std::string::npos) << m_log.lines[0];

    // The process-wide limit applies to the plain read as well.
    fu.setReadLimit(5);
    // hello.txt holds "hello" and a newline, 6 bytes, one more than the limit. The empty file
    // below still passes.
    EXPECT_FALSE(fu.getFileData("hello.txt").has_value());
    EXPECT_EQ(fu.getStringFromFile("hello.txt"), "");
    EXPECT_TRUE(fu.getFileData("empty.bin").has_value());
}

TEST_F(FileUtilsTest, WritablePathAlwaysEndsWithSlash) {
    auto& fu = FileUtils::getInstance();
    fu.setWritablePath(m_temp + "w");
    EXPECT_EQ(fu.getWritablePath(), m_temp + "w/");
    fu.setWritablePath(m_temp + "x/");
    EXPECT_EQ(fu.getWritablePath(), m_temp + "x/");

    // Default: a per-user data directory that exists once asked for.
    std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", (m_temp + "xdg").c_str(), 1);
    // Clearing the path makes the next getWritablePath call read the environment again, so the
    // variable has to be changed before that call.
    fu.setWritablePath("");
    std::string dflt = fu.getWritablePath();
    EXPECT_EQ(dflt, m_temp + "xdg/corvel/");
    EXPECT_TRUE(fu.isDirectoryExist(dflt));
    // The environment is shared by the whole process, so the old value goes back for the tests
    // that follow.
    if (saved.empty()) ::unsetenv("XDG_DATA_HOME"); else ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST_F(FileUtilsTest, WriteIsAtomicAndRelativeWritesGoToWritablePath) {
    auto& fu = FileUtils::getInstance();
    // The doubled and trailing slashes must not create extra levels; the directory is then checked
    // under its plain spelling.
    ASSERT_TRUE(fu.createDirectory("a/b//c/"));  // relative: under the writable directory
    std::string dir = fu.getWritablePath() + "a/b/c/";
    EXPECT_TRUE(fu.isDirectoryExist(dir));
    // An existing directory counts as success, so callers need not check first.
    EXPECT_TRUE(fu.createDirectory(dir));  // already there

    // Three bytes with a NUL in the middle, to show that the length, not a terminator, decides how
    // much is written.
    std::string data("x\0y", 3);
    ASSERT_TRUE(fu.writeToFile("a/b/c/out.bin", data));
    EXPECT_EQ(fu.getStringFromFile(dir + "out.bin"), data);
    // The target already exists, so this covers the rename replacing an older file.
    ASSERT_TRUE(fu.writeToFile(dir + "out.bin", std::string("second")));
    EXPECT_EQ(fu.getStringFromFile(dir + "out.bin"), "second");
    // Writing nothing must still create the file.
    ASSERT_TRUE(fu.writeToFile(dir + "empty", std::string()));
    EXPECT_EQ(fu.getFileSize(dir + "empty"), 0);

    // No temporary file is left behind.
    std::string listing;
    // -A also lists hidden names but leaves out "." and "..". A leftover would show up as
    // "out.bin.tmp-" followed by the process id and a number.
    FILE* ls = ::popen(("ls -A '" + dir + "'").c_str(), "r");
    char buf[256];
    while (ls && std::fgets(buf, sizeof buf, ls)) listing += buf;
    if (ls) ::pclose(ls);
    EXPECT_EQ(listing, "empty\nout.bin\n");

    // A missing parent directory is a failure and leaves nothing.
    EXPECT_FALSE(fu.writeToFile(dir + "missing/out.bin", std::string("z")));
    // A target ending in a slash names a directory and is refused before a temporary file is
    // created.
    EXPECT_FALSE(fu.writeToFile(dir, std::string("z")));

    EXPECT_TRUE(fu.removeFile(dir + "out.bin"));
    EXPECT_FALSE(fu.isFileExist(dir + "out.bin"));
    // The second removal finds nothing to unlink and reports false.
    EXPECT_FALSE(fu.removeFile(dir + "out.bin"));
}

TEST_F(FileUtilsTest, CreateDirectoryFailsThroughAFile) {
    auto& fu = FileUtils::getInstance();
    ASSERT_TRUE(fu.createDirectory(m_temp));
    ASSERT_TRUE(fu.writeToFile(m_temp + "file", std::string("f")));
    // mkdir answers EEXIST for the plain file, and the directory check after it turns that into a
    // failure.
    EXPECT_FALSE(fu.createDirectory(m_temp + "file"));
    // Stops at the "file" level, so "below" is never attempted.
    EXPECT_FALSE(fu.createDirectory(m_temp + "file/below"));
}

// Four threads read while this one keeps replacing the search paths. Each version of the list
// contains the extra tree, so a failed lookup would mean a reader had seen the list half changed.
TEST_F(FileUtilsTest, ConcurrentReadsWhileSettingsChange) {
    auto& fu = FileUtils::getInstance();
    fu.setSearchPaths({kFixtures + "extra"});
    std::vector<std::thread> readers;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // Found in the package root, which does not change during the test.
                if (fu.getStringFromFile("hello.txt") != "hello\n") ++failures;
                if (!fu.isFileExist("only-extra.txt")) ++failures;
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        fu.setSearchPaths({kFixtures + "extra"});
        fu.addSearchPath(kFixtures + "package/sub");
    }
    // The threads use local variables by reference, so they must finish before the test returns,
    // and before the count is final.
    for (auto& t : readers) t.join();
    EXPECT_EQ(failures.load(), 0);
}

namespace {

// A package held in memory, standing in for an APK's assets.
class MemoryPackage : public engine::PackageReader {
public:
    // Keys are names relative to the package, without a leading slash.
    std::map<std::string, Bytes> files;
    // Filled in by hand: adding "script/main.lua" to the files does not make "script" a directory.
    std::set<std::string> directories;
    // When false, read hands back files of any size, which tests the caller's own check.
    bool honourLimit = true;

    bool isFile(const std::string& r) override { return files.count(r) > 0; }
    bool isDirectory(const std::string& r) override { return directories.count(r) > 0; }
    int64_t fileSize(const std::string& r) override {
        auto it = files.find(r);
        return it == files.end() ? -1 : static_cast<int64_t>(it->second.size());
    }
    // Expects error to be non-null, as it is when FileUtils calls it.
    std::optional<Bytes> read(const std::string& r, uint64_t maxBytes, FileReadError* error) override {
        auto it = files.find(r);
        if (it == files.end()) {
            *error = FileReadError::NotFound;
            return std::nullopt;
        }
        if (honourLimit && it->second.size() > maxBytes) {
            *error = FileReadError::TooLarge;
            return std::nullopt;
        }
        return it->second;
    }
};

}  // namespace

// Covers what comes from the reader, what still comes from the file system, and the return to the
// plain directory.
TEST_F(FileUtilsTest, PackageReaderServesRelativeNames) {
    auto& fu = FileUtils::getInstance();
    auto package = std::make_shared<MemoryPackage>();
    package->files["script/main.lua"] = bytesOf("print(1)");
    package->files["big.bin"] = Bytes(100, 7);
    package->directories.insert("script");
    fu.setPackageReader(package);
    fu.setSearchPaths({kFixtures + "extra"});

    // Names in the package resolve to themselves, with no root in front.
    EXPECT_EQ(fu.fullPathForFilename("script/main.lua"), "script/main.lua");
    EXPECT_EQ(fu.getFileData("script/main.lua"), bytesOf("print(1)"));
    EXPECT_TRUE(fu.isDirectoryExist("script"));
    EXPECT_FALSE(fu.isFileExist("script"));
    EXPECT_EQ(fu.getFileSize("big.bin"), 100);
    // The package root directory is no longer consulted; absolute search
    // paths and absolute names still come from the file system.
    EXPECT_FALSE(fu.isFileExist("hello.txt"));
    // The package lacks this name, so the absolute search path supplies it from disk.
    EXPECT_EQ(fu.getStringFromFile("only-extra.txt"), "extra only\n");
    EXPECT_TRUE(fu.isFileExist(kFixtures + "package/hello.txt"));

    FileReadError error;
    EXPECT_FALSE(fu.getFileData("big.bin", 99, &error));
    EXPECT_EQ(error, FileReadError::TooLarge);
    package->honourLimit = false;  // a careless reader is still held to the bound
    // The reader now returns all 100 bytes, and FileUtils refuses them itself because 100 is over
    // 99.
    EXPECT_FALSE(fu.getFileData("big.bin", 99, &error));
    EXPECT_EQ(error, FileReadError::TooLarge);
    EXPECT_FALSE(fu.getFileData("script", 99, &error));
    EXPECT_EQ(error, FileReadError::NotAFile);

    // The package root set in SetUp was kept all along, so it takes effect again at once.
    fu.setPackageReader(nullptr);
    EXPECT_TRUE(fu.isFileExist("hello.txt"));
}

namespace {

// Global because the hooks are plain functions and cannot carry state. There is no lock, so the
// reads being recorded have to stay on one thread.
std::vector<std::string> g_records;
void recordBegin(const char* name) { g_records.push_back(std::string("begin ") + name); }
void recordEnd(const char* name) { g_records.push_back(std::string("end ") + name); }

}  // namespace

TEST_F(FileUtilsTest, EveryWholeFileReadIsOneProfilerRecord) {
    auto& fu = FileUtils::getInstance();
    auto package = std::make_shared<MemoryPackage>();
    package->files["packed.bin"] = bytesOf("packed");
    // Comparing the whole list catches a missing end as well as a second record. The text case
    // passes through both getFileData overloads, but only the inner one opens a record.
    const std::vector<std::string> oneRecord = {"begin FileUtils::getFileData", "end FileUtils::getFileData"};
    struct Case {
        const char* what;
        std::function<void()> read;
    };
    // Failed reads leave early: the record must end on those ways out too.
    const Case cases[] = {
        {"read", [&] { EXPECT_TRUE(fu.getFileData("hello.txt")); }},
        {"text", [&] { EXPECT_EQ(fu.getStringFromFile("hello.txt"), "hello\n"); }},
        {"missing", [&] { EXPECT_FALSE(fu.getFileData("missing.txt")); }},
        {"directory", [&] { EXPECT_FALSE(fu.getFileData("sub")); }},
        {"too large", [&] { EXPECT_FALSE(fu.getFileData("nul.bin", 7)); }},
        {"from the package reader", [&] {
             // Installed for this read only, since the other cases need the package directory.
             fu.setPackageReader(package);
             EXPECT_EQ(fu.getFileData("packed.bin"), bytesOf("packed"));
             fu.setPackageReader(nullptr);
         }},
    };
    engine::profile::setProfilerHooks(recordBegin, recordEnd);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_records.clear();
        c.read();
        EXPECT_EQ(g_records, oneRecord);
    }
    // The hooks are removed before the last read, which must then succeed without leaving a
    // record.
    engine::profile::setProfilerHooks(nullptr, nullptr);
    g_records.clear();
    EXPECT_TRUE(fu.getFileData("hello.txt"));
    EXPECT_TRUE(g_records.empty());
}
