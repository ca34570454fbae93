/*
 * Stores and reloads the list of byte ranges a download still lacks, and provides the range
 * arithmetic around it. Writing goes through a temporary file and a rename, so a reader sees a
 * complete old or new list. Merging joins ranges into few records and cutting splits them again
 * into request-sized pieces. Neither reading nor writing merges or cuts by itself; that is left to
 * the caller.
 */
#include "net/download/SideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "net/download/DiskErrorMessage.h"

namespace download {

void (*sideFileStageHook)(const char* stage) = nullptr;

namespace {

void stage(const char* name) {
    if (sideFileStageHook) sideFileStageHook(name);
}

int32_t readLe32(const unsigned char* p) {
    // The bytes are widened to uint32_t before shifting, because shifting a high byte into the
    // sign bit of an int is not portable.
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void putLe32(unsigned char* p, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = u & 0xff;
    p[1] = (u >> 8) & 0xff;
    p[2] = (u >> 16) & 0xff;
    p[3] = (u >> 24) & 0xff;
}

// write may take only part of the data, so the loop continues from where it stopped; a signal
// interruption is retried.
bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

SideFileState readSideFile(const std::string& path, SideFileRanges* out) {
    *out = SideFileRanges();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? SideFileState::kNone : SideFileState::kUnreadable;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return SideFileState::kUnreadable;
    }
    // Checked before the buffer is allocated, so an oversized file cannot cause a huge allocation.
    if (st.st_size > kMaxSideFileBytes) {
        close(fd);
        return SideFileState::kInvalid;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    const size_t records = got / 8;  // a trailing partial record is not a record
    if (records == 0) return SideFileState::kNone;
    for (size_t i = 0; i < records; ++i) {
        Segment s{readLe32(&bytes[i * 8]), readLe32(&bytes[i * 8 + 4])};
        // end + 1 is a size and must stay a positive int32.
        if (s.begin < 0 || s.end >= INT32_MAX) {
            *out = SideFileRanges();
            return SideFileState::kInvalid;
        }
        // Empty records count here too: (100, 99) adds no missing bytes but raises extent to 100,
        // so a list can carry a size without a gap.
        out->extent = std::max<int64_t>(out->extent, int64_t(s.end) + 1);
        if (s.end >= s.begin) {
            out->missing.push_back(s);
            out->missingBytes += s.length();
        }
    }
    return SideFileState::kRanges;
}

std::vector<Segment> mergeSegments(std::vector<Segment> segments) {
    segments.erase(std::remove_if(segments.begin(), segments.end(), [](const Segment& s) { return s.end < s.begin; }),
                   segments.end());
    std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) { return a.begin < b.begin; });
    std::vector<Segment> merged;
    for (const Segment& s : segments) {
        // Widened so that end + 1 cannot overflow. 0-4 and 5-9 join because 5 <= 4 + 1; 0-4 and
        // 6-9 stay apart.
        if (!merged.empty() && int64_t(s.begin) <= int64_t(merged.back().end) + 1) {
            // The maximum matters when a range lies inside the previous one: 0-9 followed by 2-3
            // must keep end 9.
            merged.back().end = std::max(merged.back().end, s.end);
        } else {
            merged.push_back(s);
        }
    }
    return merged;
}

std::vector<Segment> cutSegments(const std::vector<Segment>& ranges, int32_t segmentSize) {
    std::vector<Segment> out;
    for (const Segment& r : ranges) {
        // b is 64-bit because stepping past an end near INT32_MAX would overflow int32_t.
        // segmentSize must be at least 1 or the loop never advances. Range 0-9 with size 4 gives
        // 0-3, 4-7 and 8-9.
        for (int64_t b = r.begin; b <= r.end; b += segmentSize) {
            const int64_t e = std::min<int64_t>(b + segmentSize - 1, r.end);
            out.push_back(Segment{static_cast<int32_t>(b), static_cast<int32_t>(e)});
        }
    }
    return out;
}

bool writeSideFile(const std::string& path, const std::vector<Segment>& segments, int dstFd) {
    // A byte absent from the list counts as downloaded, so the data must reach the disk before a
    // list that omits it.
    if (dstFd >= 0 && fdatasync(dstFd) != 0) return false;
    std::vector<unsigned char> bytes(segments.size() * 8);
    for (size_t i = 0; i < segments.size(); ++i) {
        putLe32(&bytes[i * 8], segments[i].begin);
        putLe32(&bytes[i * 8 + 4], segments[i].end);
    }
    // The temporary name is fixed, so two writers for the same path must not run at once.
    const std::string tmp = path + ".tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    stage("temp-written");
    ok = ok && fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even after an earlier
    // failure.
    ok = close(fd) == 0 && ok;
    stage("temp-synced");
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    stage("renamed");
    int dir = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // Makes the rename itself durable. Its result is ignored because the new list is already
        // in place.
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace download
