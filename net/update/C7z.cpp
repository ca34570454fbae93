/*
 * Checks and unpacks 7z archives with libarchive. Both public methods first walk the headers to
 * get a total for the progress figures, then open the archive again and decode it block by block,
 * putting every entry through the same name and type filter. Extraction works relative to open
 * folder descriptors: each file is written under a number in the staging folder and then renamed
 * to its place. The first failure ends the run, and files renamed before it stay.
 */
#include "net/update/C7z.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <vector>

#include "engine/base/Log.h"

namespace {

constexpr size_t kBlock = 256 * 1024;

// libarchive converts the archive's UTF-16 names to the thread's locale:
// make that UTF-8 for this thread only.
class Utf8Locale {
public:
    Utf8Locale() {
        locale_ = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
        // If the locale could not be created, the thread keeps the one it had and the destructor
        // does nothing.
        if (locale_) previous_ = uselocale(locale_);
    }
    ~Utf8Locale() {
        if (locale_) {
            // The old locale goes back first, because freeing one that is still in use is
            // undefined.
            uselocale(previous_);
            freelocale(locale_);
        }
    }
    // A copy would restore and free the same locale a second time.
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    locale_t locale_ = static_cast<locale_t>(0);
    locale_t previous_ = static_cast<locale_t>(0);
};

struct ArchiveDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveDeleter>;

// Returns null after logging when the file cannot be opened. Only the 7z reader is enabled, so
// other formats are refused. The error text belongs to the handle, hence the log before the reset.
Archive openArchive(const std::string& path) {
    Archive a(archive_read_new());
    if (!a) return a;
    archive_read_support_format_7zip(a.get());
    if (archive_read_open_filename(a.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) {
        engine::log("7z: %s: %s", path.c_str(), archive_error_string(a.get()) ? archive_error_string(a.get()) : "");
        a.reset();
    }
    return a;
}

// The entry's path components, or false when the entry may not be
// unpacked.
bool acceptableEntry(archive_entry* e, std::vector<std::string>* parts, bool* isDir) {
    const char* name = archive_entry_pathname(e);
    if (!name || !*name || name[0] == '/') return false;
    if (archive_entry_hardlink(e) || archive_entry_symlink(e)) return false;
    const mode_t type = archive_entry_filetype(e);
    if (type != AE_IFREG && type != AE_IFDIR) return false;
    *isDir = type == AE_IFDIR;
    parts->clear();
    std::string s = name;
    size_t at = 0;
    // Splits at slashes and drops empty and "." parts: "a/./b/" gives a and b. The condition is <=
    // so that the end of the string closes the last part. Any ".." is refused, even in "a/../b",
    // which would stay inside.
    while (at <= s.size()) {
        size_t slash = s.find('/', at);
        if (slash == std::string::npos) slash = s.size();
        std::string part = s.substr(at, slash - at);
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts->push_back(part);
        at = slash + 1;
    }
    // A name such as "./" leaves no parts and is refused, so callers may rely on parts.back() and
    // parts.size() - 1.
    return !parts->empty();
}

// Sum of the regular files' sizes, from the headers only (no data is
// decoded: skipping unread entries is free). Used for progress only.
uint64_t unpackedTotal(const std::string& path) {
    // Uses a handle of its own, because the reader only moves forward and the caller has to start
    // at the first entry. A failure gives 0 or a partial sum; the caller's own pass reports the
    // error.
    Archive a = openArchive(path);
    if (!a) return 0;
    uint64_t total = 0;
    archive_entry* e = nullptr;
    while (archive_read_next_header(a.get(), &e) == ARCHIVE_OK) {
        if (archive_entry_filetype(e) == AE_IFREG && archive_entry_size_is_set(e) && archive_entry_size(e) > 0) {
            total += static_cast<uint64_t>(archive_entry_size(e));
        }
    }
    return total;
}

class ProgressMeter {
public:
    ProgressMeter(const C7z::Progress& p, uint64_t total) : progress_(p), total_(total) {}
    // Called per decoded block (at most kBlock bytes).
    void add(size_t n) {
        done_ += n;
        report();
    }
    void report() {
        // Capped at the total, so headers that state too little cannot push progress past the end.
        // With a total of 0 the plain byte count is passed on.
        if (progress_) progress_(total_ ? std::min(done_, total_) : done_, total_);
    }

private:
    // A reference, so the callback has to outlive the meter; both users pass their own parameter.
    const C7z::Progress& progress_;
    uint64_t total_;
    uint64_t done_ = 0;
};

// write() may take only part of the data, so the loop goes on from where it stopped. An
// interrupted call is repeated, and a result of 0 counts as failure, which rules out an endless
// loop.
bool writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool makeDirs(const std::string& path) {
    // Starts at 1 so that a leading slash does not yield an empty name: "/a/b" makes "/a", then
    // "/a/b".
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') {
            const std::string part = path.substr(0, at);
            if (mkdir(part.c_str(), 0775) != 0 && errno != EEXIST) return false;
        }
    }
    // EEXIST is also what a plain file gives, so the final path is checked to be a folder. An
    // empty path fails here.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes `name` below dirFd (a folder with its content), following no link.
void removeTree(int dirFd, const char* name) {
    int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The open fails for a file or a symbolic link, and then the name itself is removed. Errors
    // are not returned; in extract() a staging folder that could not be removed makes the
    // following mkdirat fail.
    if (fd < 0) {
        unlinkat(dirFd, name, 0);
        return;
    }
    DIR* d = fdopendir(fd);
    if (!d) {
        close(fd);
        return;
    }
    // Names are collected before anything is deleted, since changing a folder while reading it may
    // make readdir miss entries.
    std::vector<std::string> names;
    while (dirent* ent = readdir(d)) {
        if (std::strcmp(ent->d_name, ".") != 0 && std::strcmp(ent->d_name, "..") != 0) names.push_back(ent->d_name);
    }
    for (const std::string& n : names) removeTree(dirfd(d), n.c_str());
    // Closes fd as well, which fdopendir took over. The folder must be empty by the next line.
    closedir(d);
    unlinkat(dirFd, name, AT_REMOVEDIR);
}

// The folder for parts[0..n-1] below root, made where missing; -1 when a
// component is not a folder (a symbolic link included).
int openParent(int root, const std::vector<std::string>& parts, size_t n) {
    // A duplicate, because the loop closes each descriptor it leaves while root must stay open.
    // With n = 0 the caller gets this duplicate, and in either case has to close the result.
    int fd = dup(root);
    for (size_t i = 0; i < n && fd >= 0; ++i) {
        const char* part = parts[i].c_str();
        int next = openat(fd, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && mkdirat(fd, part, 0777) == 0) {
            next = openat(fd, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        close(fd);
        fd = next;
    }
    return fd;
}

// Used for the paths in failure reports; the writing itself goes through descriptors.
std::string joined(const std::string& dir, const std::vector<std::string>& parts) {
    std::string s = dir;
    for (const std::string& p : parts) s += "/" + p;
    return s;
}

}  // namespace

bool C7z::testIntegrity(const std::string& archivePath, const Progress& progress) {
    // Has to live as long as entries are read, since their names are converted in this thread's
    // locale.
    Utf8Locale utf8;
    const uint64_t total = unpackedTotal(archivePath);
    Archive a = openArchive(archivePath);
    if (!a) return false;
    ProgressMeter meter(progress, total);
    std::vector<char> buffer(kBlock);
    std::vector<std::string> parts;
    archive_entry* e = nullptr;
    int r;
    // Anything but ARCHIVE_OK ends the loop, warnings included, and r is kept so that the check
    // below can tell the regular end from an error.
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        bool isDir = false;
        if (!acceptableEntry(e, &parts, &isDir)) {
            const char* name = archive_entry_pathname(e);
            engine::log("7z: %s: entry not allowed: %s", archivePath.c_str(), name ? name : "(no name)");
            return false;
        }
        if (isDir) continue;
        for (;;) {
            la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
            if (n < 0) {
                // A CRC mismatch comes as a warning at the entry's end.
                engine::log("7z: %s: %s", archivePath.c_str(), archive_error_string(a.get()));
                return false;
            }
            if (n == 0) break;
            meter.add(static_cast<size_t>(n));
        }
    }
    // Gives at least one report even when no data was decoded, as with an archive of folders or
    // empty files.
    meter.report();
    if (r != ARCHIVE_EOF) {
        engine::log("7z: %s: %s", archivePath.c_str(), archive_error_string(a.get()));
        return false;
    }
    return true;
}

bool C7z::extract(const std::string& archivePath, const std::string& dirPath, const Progress& progress,
                  std::string* failedPath) {
    Utf8Locale utf8;
    // Returns false so that a failure can record its path and clear ok in one statement.
    auto fail = [&](const std::string& path) {
        if (failedPath) *failedPath = path;
        return false;
    };
    if (!makeDirs(dirPath)) return fail(dirPath);
    int root = open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return fail(dirPath);
    // Clears what an interrupted run may have left, so that mkdirat can insist on making the
    // folder anew.
    removeTree(root, kStagingFolder);
    if (mkdirat(root, kStagingFolder, 0700) != 0) {
        close(root);
        return fail(dirPath + "/" + kStagingFolder);
    }
    int staging = openat(root, kStagingFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const uint64_t total = unpackedTotal(archivePath);
    Archive a = openArchive(archivePath);
    bool ok = staging >= 0 && a;
    // Only the path matters here. The loop is skipped and control still reaches the cleanup at the
    // end.
    if (!ok) fail(a ? dirPath + "/" + kStagingFolder : archivePath);

    ProgressMeter meter(progress, total);
    std::vector<char> buffer(kBlock);
    std::vector<std::string> parts;
    archive_entry* e = nullptr;
    unsigned serial = 0;
    int r = ARCHIVE_EOF;
    while (ok && (r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        bool isDir = false;
        if (!acceptableEntry(e, &parts, &isDir)) {
            ok = fail(archivePath);
            break;
        }
        const std::string target = joined(dirPath, parts);
        int parent = openParent(root, parts, parts.size() - 1);
        if (parent < 0) {
            ok = fail(target);
            break;
        }
        const char* leaf = parts.back().c_str();
        if (isDir) {
            struct stat st {};
            // An existing folder is fine, but the check does not follow links, so a symbolic link
            // of that name fails the entry.
            if (mkdirat(parent, leaf, 0777) != 0 &&
                !(errno == EEXIST && fstatat(parent, leaf, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))) {
                ok = fail(target);
            }
            close(parent);
            continue;
        }
        // Numbers keep files of the same name from different folders apart in the one staging
        // folder: 0, 1, 2 and so on.
        const std::string temp = std::to_string(serial++);
        int out = openat(staging, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (out < 0) {
            close(parent);
            ok = fail(dirPath + "/" + kStagingFolder + "/" + temp);
            break;
        }
        for (;;) {
            la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
            if (n < 0) {
                engine::log("7z: %s: %s", archivePath.c_str(), archive_error_string(a.get()));
                // Leaves only the inner loop, so out and parent are still closed below before ok
                // ends the outer one.
                ok = fail(archivePath);
                break;
            }
            if (n == 0) break;
            if (!writeAll(out, buffer.data(), static_cast<size_t>(n))) {
                ok = fail(target);
                break;
            }
            meter.add(static_cast<size_t>(n));
        }
        // Set before the rename, so the file appears in place with its archive time. The result is
        // ignored: a file whose time cannot be set is still unpacked.
        if (ok && archive_entry_mtime_is_set(e)) {
            timespec times[2] = {{archive_entry_mtime(e), archive_entry_mtime_nsec(e)},
                                 {archive_entry_mtime(e), archive_entry_mtime_nsec(e)}};
            futimens(out, times);
        }
        // A delayed write error may surface only at close, so it is checked before the file
        // replaces the old one.
        if (close(out) != 0 && ok) ok = fail(target);
        // Replaces a file or a link at the target, never what a link points to.
        if (ok && renameat(staging, temp.c_str(), parent, leaf) != 0) ok = fail(target);
        close(parent);
    }
    if (ok && r != ARCHIVE_EOF) {
        engine::log("7z: %s: %s", archivePath.c_str(), archive_error_string(a.get()));
        ok = fail(archivePath);
    }
    if (ok) meter.report();
    if (staging >= 0) close(staging);
    // Also removes the unfinished file of a failed entry. It needs root, which is therefore closed
    // last.
    removeTree(root, kStagingFolder);
    close(root);
    return ok;
}
