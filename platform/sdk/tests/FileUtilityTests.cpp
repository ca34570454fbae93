/*
 * Checks the file helpers against real files in a temporary directory made for each fixture test
 * and deleted afterwards. The helpers report mostly through status numbers, so the larger tests
 * run tables of named cases, and the name is printed when a case fails. Two tests also change
 * process-wide settings, the package root and the host hooks, and reset them before they end.
 */
#include "platform/sdk/TvFileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/files/FileUtils.h"
#include "platform/shell/HostCallbacks.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

using tavrin::TvFileUtils;

namespace {

class FileUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = corvel_test::makeTempDir("tvfileutils");
        root.pop_back();  // path() adds the '/'
    }
    void TearDown() override { TvFileUtils::removeDirectory(root.c_str()); }

    std::string path(const std::string& name) const { return root + "/" + name; }
    void write(const std::string& name, const std::string& content) const {
        // A failed ASSERT leaves write but not the calling test, which carries on.
        ASSERT_TRUE(corvel_test::writeFile(path(name), content)) << name;
    }
    std::string read(const std::string& name) const { return corvel_test::readFile(path(name)); }
    static bool isDirectory(const std::string& p) {
        struct stat st {};
        return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    // lstat looks at a link itself, so a link with a missing target still counts as existing.
    static bool exists(const std::string& p) {
        struct stat st {};
        return lstat(p.c_str(), &st) == 0;
    }

    std::string root;
};

TEST_F(FileUtilityTest, FileExistsChecksSizeThenDigest) {
    write("a.txt", "abc");  // md5 900150983cd24fb0d6963f7d28e17f72
    const std::string file = path("a.txt");
    struct Case {
        const char* name;
        std::string path;
        long long size;
        const char* md5;
        int expected;
    };
    // A size of -1 turns off both checks, so even a wrong digest passes. With size 3 the digest
    // matters unless it is null or empty, and with size 4 the result is -2 although the digest is
    // right.
    for (const Case& c : {
             Case{"missing", path("none"), -1, nullptr, -1},
             Case{"sizeAndDigestIgnored", file, -1, nullptr, 1},
             Case{"digestIgnoredWithoutSize", file, -1, "00000000000000000000000000000000", 1},
             Case{"sizeMatches", file, 3, nullptr, 1},
             Case{"emptyDigestIgnored", file, 3, "", 1},
             Case{"sizeDiffers", file, 4, "900150983cd24fb0d6963f7d28e17f72", -2},
             Case{"digestDiffers", file, 3, "00000000000000000000000000000000", -3},
             Case{"digestMatches", file, 3, "900150983cd24fb0d6963f7d28e17f72", 1},
             Case{"directory", root, -1, nullptr, 1},
         }) {
        EXPECT_EQ(TvFileUtils::fileExists(c.path.c_str(), c.size, c.md5), c.expected) << c.name;
    }
}

TEST_F(FileUtilityTest, CreateDirectoryMakesEveryMissingComponent) {
    // The doubled and the trailing slash must not produce empty components.
    EXPECT_EQ(TvFileUtils::createDirectoryIfNotExits(path("a//b/c/").c_str()), 0);
    EXPECT_TRUE(isDirectory(path("a/b/c")));

    // An existing directory counts as success, and its mode is set back to 0755 from the 0700
    // given here.
    ASSERT_EQ(chmod(path("a").c_str(), 0700), 0);
    EXPECT_EQ(TvFileUtils::createDirectoryIfNotExits(path("a").c_str()), 0);
    struct stat st {};
    ASSERT_EQ(stat(path("a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    write("plain", "x");
    // 1 means failure: a plain file stands where a directory is wanted, at the end of the path or
    // in the middle.
    EXPECT_EQ(TvFileUtils::createDirectoryIfNotExits(path("plain").c_str()), 1);
    EXPECT_EQ(TvFileUtils::createDirectoryIfNotExits(path("plain/below").c_str()), 1);
    EXPECT_EQ(TvFileUtils::createDirectoryIfNotExits(""), 1);
}

TEST_F(FileUtilityTest, RemoveDirectoryDeletesTreesButNotLinkTargets) {
    EXPECT_EQ(TvFileUtils::removeDirectory(path("none").c_str()), -1);

    write("single", "x");
    EXPECT_EQ(TvFileUtils::removeDirectory(path("single").c_str()), 0);
    EXPECT_FALSE(exists(path("single")));

    ASSERT_EQ(TvFileUtils::createDirectoryIfNotExits(path("tree/d1/d2").c_str()), 0);
    ASSERT_EQ(TvFileUtils::createDirectoryIfNotExits(path("keep").c_str()), 0);
    write("tree/f1", "1");
    write("tree/d1/d2/f2", "2");
    write("keep/precious", "p");
    // The link sits inside the tree and points outside it, so following it during removal would
    // delete keep/precious.
    ASSERT_EQ(symlink(path("keep").c_str(), path("tree/d1/link").c_str()), 0);
    EXPECT_EQ(TvFileUtils::removeDirectory(path("tree").c_str()), 0);
    EXPECT_FALSE(exists(path("tree")));
    EXPECT_EQ(read("keep/precious"), "p");
}

TEST_F(FileUtilityTest, CopyFileRules) {
    // The length 9 is four letters, a zero byte and four letters; without it the string would end
    // at the zero.
    write("src.bin", std::string("data\0more", 9));
    write("empty", "");
    write("taken", "old");
    ASSERT_EQ(TvFileUtils::createDirectoryIfNotExits(path("dir").c_str()), 0);
    const std::string src = path("src.bin");
    struct Case {
        const char* name;
        const char* src;
        const char* dst;
        bool overwrite;
        int expected;
    };
    // The cases store raw pointers into these strings, so the strings have to outlive the loop.
    const std::string taken = path("taken"), dir = path("dir"), missing = path("missing"),
                      nested = path("new/deep/copy.bin"), empty = path("empty"),
                      emptyCopy = path("empty-copy");
    // The failing cases aimed at nested come first, and missingParentsMade then copies there
    // without overwrite, so it also shows that they left no file behind.
    for (const Case& c : {
             Case{"nullSource", nullptr, taken.c_str(), true, -1},
             Case{"nullTarget", src.c_str(), nullptr, true, -1},
             Case{"missingSource", missing.c_str(), nested.c_str(), true, -1},
             Case{"directorySource", dir.c_str(), nested.c_str(), true, -1},
             Case{"directoryTarget", src.c_str(), dir.c_str(), true, -1},
             Case{"existingTargetKept", src.c_str(), taken.c_str(), false, -1},
             Case{"unreadableRelativeSource", "no/such/packaged.file", nested.c_str(), true, -1},
             Case{"missingParentsMade", src.c_str(), nested.c_str(), false, 0},
             Case{"overwrite", src.c_str(), taken.c_str(), true, 0},
             Case{"emptySource", empty.c_str(), emptyCopy.c_str(), false, 0},
         }) {
        EXPECT_EQ(TvFileUtils::copyFile(c.src, c.dst, c.overwrite), c.expected) << c.name;
    }
    EXPECT_EQ(read("new/deep/copy.bin"), std::string("data\0more", 9));
    EXPECT_EQ(read("taken"), std::string("data\0more", 9));
    // Checked apart from the content, as an empty read alone might not show that the file exists.
    EXPECT_TRUE(exists(emptyCopy));
    EXPECT_EQ(read("empty-copy"), "");
}

TEST_F(FileUtilityTest, CopyFileReadsRelativeSourcesFromThePackage) {
    auto& files = engine::FileUtils::getInstance();
    std::string oldRoot = files.getPackageRoot();
    ASSERT_EQ(TvFileUtils::createDirectoryIfNotExits(path("package/asset").c_str()), 0);
    write("package/asset/level1.json", "{\"level\":1}");
    files.setPackageRoot(path("package"));
    // EXPECT rather than ASSERT, so a failure still reaches the line that restores the package
    // root.
    EXPECT_EQ(TvFileUtils::copyFile("asset/level1.json", path("out/level1.json").c_str(), false), 0);
    files.setPackageRoot(oldRoot);
    EXPECT_EQ(read("out/level1.json"), "{\"level\":1}");
}

TEST(TvFileUtilsPaths, ActualFullPathUsesTheScriptLoaderMapping) {
    // With no hook set the name comes back unchanged; with one, the hook gets the type "asset" and
    // its result is returned.
    EXPECT_EQ(TvFileUtils::getActualFullPathFromRelativePath("ui/bg.png"), "ui/bg.png");
    corvel::HostEntryPoints hooks;
    hooks.realFileName = [](const std::string& name, const std::string& type) { return type + "/" + name; };
    corvel::setHostEntryPoints(hooks);
    EXPECT_EQ(TvFileUtils::getActualFullPathFromRelativePath("ui/bg.png"), "asset/ui/bg.png");
    corvel::setHostEntryPoints({});
}

}  // namespace
