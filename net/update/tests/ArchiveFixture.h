#pragma once
// Update archives made at test time with p7zip's 7z, and trees to compare.

#include <map>
#include <string>
#include <vector>

namespace archive_test {

// Runs 7z with the arguments (quiet); true when it exits with 0.
bool run7z(const std::vector<std::string>& args);

// A source tree with nested folders, an empty file, an empty folder,
// non-ASCII names, text and `randomBytes` bytes of incompressible data.
void makeSourceTree(const std::string& dir, size_t randomBytes = 600 * 1024);

// Every entry below dir: relative path -> content, "<dir>" for folders,
// "<link>" for symbolic links.
std::map<std::string, std::string> listTree(const std::string& dir);

struct ArchiveKind {
    const char* name;
    std::vector<std::string> switches;
};
// The kinds every test covers: LZMA2 and LZMA, solid and not, BCJ.
const std::vector<ArchiveKind>& archiveKinds();

// 7z a <archive> <switches> . in `sourceDir`.
bool makeArchive(const std::string& archive, const std::string& sourceDir, const std::vector<std::string>& switches);

}  // namespace archive_test
