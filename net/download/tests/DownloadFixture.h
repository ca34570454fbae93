#pragma once
// Shared pieces of the downloader tests: files with known bytes, digests,
// running a download to its end while collecting the codes it reports.

#include <string>
#include <vector>

class CStableDownload;

namespace download_test {

// `size` pseudo-random bytes from `seed`.
std::string randomBytes(size_t size, unsigned seed);
std::string sha256Hex(const std::string& bytes);
std::string sha256OfFile(const std::string& path);
bool fileExists(const std::string& path);

struct RunResult {
    int code = -1;
    std::string message;
    std::vector<int> codes;  // every code getLastError returned, in order, repeats folded
    std::vector<int> set;    // every code the downloader set, in order (when the run started it)
    bool finished = false;
};

// download() (unless already started), then polls every millisecond until
// isFinished (at most `seconds`); the final code is read after isFinished.
RunResult runDownload(CStableDownload& d, int seconds = 60, bool start = true);

bool contains(const std::vector<int>& codes, int code);

// A side file with these (begin, end) records.
void writeSideFileRecords(const std::string& path, const std::vector<std::pair<int, int>>& records);

}  // namespace download_test
