// Testing and unpacking archives made here with p7zip.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "net/download/tests/DownloadFixture.h"
#include "net/update/C7z.h"
#include "net/update/tests/ArchiveFixture.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

using namespace archive_test;

namespace {

struct Recorded {
    std::vector<std::pair<uint64_t, uint64_t>> calls;
    // The hook captures this, so the Recorded object has to outlive the call it is handed to.
    C7z::Progress hook() {
        return [this](uint64_t done, uint64_t total) { calls.emplace_back(done, total); };
    }
    // Never down, never a step over 256 KiB, ends at the total.
    void expectSteady() const {
        // Leaves only this helper, not the test, and keeps calls.back() below from running on an
        // empty vector.
        ASSERT_FALSE(calls.empty());
        // Starting from 0 bounds the first report as well: 262144 then 300000 passes, but a first
        // report of 300000 fails.
        uint64_t last = 0;
        for (const auto& c : calls) {
            EXPECT_GE(c.first, last);
            EXPECT_LE(c.first - last, 256u * 1024u);
            EXPECT_LE(c.first, c.second);
            last = c.first;
        }
        EXPECT_EQ(calls.back().first, calls.back().second);
        // Without this, a lone report of 0 out of 0 would pass all the checks above.
        EXPECT_GT(calls.back().second, 0u);
    }
};

class C7zTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = corvel_test::makeTempDir("c7z");
        makeSourceTree(dir + "src/");
    }
    std::string dir;
};

TEST_F(C7zTest, EveryKindUnpacksLike7z) {
    int n = 0;
    for (const ArchiveKind& kind : archiveKinds()) {
        SCOPED_TRACE(kind.name);
        const std::string archive = dir + "kind" + std::to_string(n) + ".7z";
        const std::string out = dir + "out" + std::to_string(n) + "/deep";
        // n moves on only here, after the archive and output names have used the old value.
        const std::string reference = dir + "ref" + std::to_string(n++);
        ASSERT_TRUE(makeArchive(archive, dir + "src", kind.switches));
        ASSERT_TRUE(run7z({"x", "-bd", "-y", "-o" + reference, archive}));

        Recorded tested, extracted;
        EXPECT_TRUE(C7z::testIntegrity(archive, tested.hook()));
        tested.expectSteady();
        std::string failed;
        EXPECT_TRUE(C7z::extract(archive, out, extracted.hook(), &failed)) << failed;
        extracted.expectSteady();
        const auto got = listTree(out);
        // The reference is what 7z itself unpacked, so folders, the empty file and all contents
        // are compared without being listed here.
        EXPECT_EQ(got, listTree(reference));
        // Two listings that garbled the name in the same way would still be equal, so the
        // non-ASCII path is looked up by itself.
        EXPECT_EQ(got.count("données/ファイル/名前.txt"), 1u);
        EXPECT_EQ(got.count(C7z::kStagingFolder), 0u);
    }
}

TEST_F(C7zTest, ExtractionReplacesFilesAndKeepsOthers) {
    const std::string archive = dir + "a.7z";
    ASSERT_TRUE(makeArchive(archive, dir + "src", {"-m0=lzma2"}));
    const std::string out = dir + "out/";
    // One file collides with an archive entry and the other has no counterpart there, which
    // separates replacing files from clearing the folder.
    corvel_test::writeFile(out + "scripts/main.lua", "old");
    corvel_test::writeFile(out + "keep.txt", "mine");
    ASSERT_TRUE(C7z::extract(archive, out, nullptr));
    EXPECT_EQ(corvel_test::readFile(out + "scripts/main.lua"), "print('hello')\n");
    EXPECT_EQ(corvel_test::readFile(out + "keep.txt"), "mine");
}

TEST_F(C7zTest, ADamagedArchiveFailsTheTest) {
    const std::string archive = dir + "crc.7z";
    ASSERT_TRUE(makeArchive(archive, dir + "src", {"-m0=lzma2", "-ms=on"}));
    std::string bytes = corvel_test::readFile(archive);
    ASSERT_GT(bytes.size(), 4000u);
    bytes[200] = static_cast<char>(bytes[200] ^ 0x5a);  // packed data: after the 32-byte start header
    corvel_test::writeFile(archive, bytes);
    EXPECT_FALSE(C7z::testIntegrity(archive, nullptr));
    // extract is called although the test has failed: it must notice the damage by itself and
    // leave no staging folder behind.
    EXPECT_FALSE(C7z::extract(archive, dir + "out", nullptr));
    EXPECT_FALSE(download_test::fileExists(dir + "out/" + C7z::kStagingFolder));
    EXPECT_FALSE(C7z::testIntegrity(dir + "missing.7z", nullptr));
    corvel_test::writeFile(dir + "text.7z", "not an archive");
    EXPECT_FALSE(C7z::testIntegrity(dir + "text.7z", nullptr));
}

// Names and entry kinds that could write outside the folder.
TEST_F(C7zTest, HostileArchivesAreRefusedAndWriteNothingOutside) {
    const std::string outside = dir + "outside/";
    corvel_test::writeFile(outside + "sentinel.txt", "untouched");
    corvel_test::writeFile(dir + "one/evil.txt", "evil");
    symlink(outside.c_str(), (dir + "one/link").c_str());

    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> steps;  // 7z commands, run in dir/one
    };
    const std::string a = dir + "h.7z";
    // Bad names are made by packing evil.txt and then renaming the entry inside the archive with
    // rn. The switch -spf keeps the absolute path, and -snl stores the link itself instead of its
    // target.
    const std::vector<Case> cases = {
        {"../x", {{"a", a, "evil.txt"}, {"rn", a, "evil.txt", "../x"}}},
        {"a/../../x", {{"a", a, "evil.txt"}, {"rn", a, "evil.txt", "a/../../x"}}},
        {"absolute", {{"a", "-spf", a, outside + "sentinel.txt"}}},
        {"symlink and an entry through it",
         {{"a", "-snl", a, "link"}, {"a", a, "evil.txt"}, {"rn", a, "evil.txt", "link/evil.txt"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one archive path and "7z a" adds to an existing archive, so the entries
        // of the previous case have to go first.
        unlink(a.c_str());
        for (const auto& step : c.steps) {
            std::vector<std::string> args = step;
            // Switches go right after the command word: {"a", a, "evil.txt"} runs as a -bd -y h.7z
            // evil.txt.
            args.insert(args.begin() + 1, {"-bd", "-y"});
            // Relative names are taken from dir/one.
            ASSERT_EQ(chdir((dir + "one").c_str()), 0);
            ASSERT_TRUE(run7z(args));
        }
        EXPECT_FALSE(C7z::testIntegrity(a, nullptr));
        EXPECT_FALSE(C7z::extract(a, dir + "target/sub", nullptr));
        EXPECT_EQ(listTree(outside), (std::map<std::string, std::string>{{"sentinel.txt", "untouched"}}));
        EXPECT_FALSE(download_test::fileExists(dir + "x"));
        // Seen from target/sub, both ../x and a/../../x resolve to target/x.
        EXPECT_FALSE(download_test::fileExists(dir + "target/x"));
    }
}

TEST_F(C7zTest, ALinkPlantedInTheFolderRedirectsNothing) {
    const std::string outside = dir + "outside/";
    corvel_test::writeFile(outside + "sentinel.txt", "untouched");
    const std::string out = dir + "out/";
    corvel_test::writeFile(out + "placeholder", "");
    // The archive holds a folder named scripts, so an unpacker that followed this link would write
    // main.lua into outside/.
    symlink(outside.c_str(), (out + "scripts").c_str());
    const std::string archive = dir + "a.7z";
    ASSERT_TRUE(makeArchive(archive, dir + "src", {"-m0=lzma2"}));
    // Shows that the archive itself is sound, so the refusal below comes from what already lies in
    // the target folder.
    ASSERT_TRUE(C7z::testIntegrity(archive, nullptr));
    std::string failed;
    EXPECT_FALSE(C7z::extract(archive, out, nullptr, &failed));
    // rfind with position 0 tests for a prefix: the reported path has to begin with the target
    // folder.
    EXPECT_EQ(failed.rfind(out, 0), 0u) << failed;
    EXPECT_EQ(listTree(outside), (std::map<std::string, std::string>{{"sentinel.txt", "untouched"}}));
    EXPECT_FALSE(download_test::fileExists(out + C7z::kStagingFolder));
}

}  // namespace
