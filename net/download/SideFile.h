#pragma once
// The side file of a download: the byte ranges still missing from the
// destination, as 8-byte records (begin, end: int32 little-endian, both
// inclusive) and nothing else. Adjacent ranges are written as one record;
// a reader cuts them back into segments. An empty or absent file means
// there is no saved state.
//
// Writes are atomic: the destination's data is synced first, then the
// records go to <path>.tmp, which is synced and renamed over <path>, and
// the folder is synced. A process killed at any point leaves either the
// previous list or the new one, and each lists every missing byte.

#include <cstdint>
#include <string>
#include <vector>

namespace download {

// A byte range, both ends inclusive; end < begin is empty.
struct Segment {
    int32_t begin = 0;
    int32_t end = -1;
    int64_t length() const { return end >= begin ? int64_t(end) - begin + 1 : 0; }
};

enum class SideFileState {
    kNone,     // absent or empty: no saved state
    kRanges,   // records read
    kInvalid,  // not a side file of ours (too large, negative or oversized offsets)
    kUnreadable,
};

struct SideFileRanges {
    std::vector<Segment> missing;  // non-empty ranges, file order
    int64_t missingBytes = 0;
    int64_t extent = 0;  // largest end + 1 over all records
};

constexpr int64_t kMaxSideFileBytes = 16 * 1024 * 1024;

SideFileState readSideFile(const std::string& path, SideFileRanges* out);

// Sorted, with overlapping and adjacent ranges joined.
std::vector<Segment> mergeSegments(std::vector<Segment> segments);
// Each range cut into pieces of at most segmentSize bytes, in order.
std::vector<Segment> cutSegments(const std::vector<Segment>& ranges, int32_t segmentSize);

// Steps of writeSideFile, named for a test hook that may stop the process
// between them.
extern void (*sideFileStageHook)(const char* stage);

// Syncs dstFd (when >= 0), then writes the records atomically. False on any
// failure (the previous file then stays).
bool writeSideFile(const std::string& path, const std::vector<Segment>& segments, int dstFd);

}  // namespace download
