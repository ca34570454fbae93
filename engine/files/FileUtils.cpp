/*
 * Finds, reads and writes files for the engine through one shared object, using POSIX calls. A
 * lookup copies the settings under the lock, turns the name into an ordered list of places to try
 * and takes the first match, asking either the package reader or the file system. Whole-file reads
 * end up in one overload, which enforces the size limit and logs each failure once. Writes take
 * another route: relative targets go under the writable directory and do not use the search list.
 */
#include "engine/files/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/Profiler.h"

namespace engine {

namespace {

// Makes a directory usable as a plain prefix: "assets" becomes "assets/", while "/" stays as it
// is. An empty string stays empty, because a slash would turn "not set" into the file system root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// An empty path counts as missing. stat follows symbolic links, so a link is judged by its target.
// Use st only when the result is true.
bool statPath(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isRegular(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

// Walks the path from the left and creates one level at a time. For "/a//b/" it makes "/a", skips
// the empty component, then makes "/a/b". Levels made before a failure are left in place.
bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    std::string partial;
    size_t pos = 0;
    if (path[0] == '/') {
        partial = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string component = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (component.empty()) continue;  // repeated or trailing "/"
        partial += component;
        // EEXIST is accepted because the level may already be there or another thread may just
        // have made it. A plain file of that name gives EEXIST too, so the next check has to
        // confirm a directory.
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (!isDirectory(partial)) return false;
        partial += '/';
    }
    return isDirectory(path);
}

// Picks the data directory from the environment, ignoring values that are not absolute. With only
// HOME=/home/u set, the result is "/home/u/.local/share/corvel/". HOME is looked at only when
// XDG_DATA_HOME is unusable as a value; if the chosen directory cannot be created, the next stop
// is /tmp.
std::string defaultWritablePath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = withSlash(xdg);
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        base = withSlash(home) + ".local/share/";
    }
    if (!base.empty()) {
        std::string dir = base + "corvel/";
        if (makeDirectories(dir)) return dir;
    }
    // The user id keeps the fallback directories of different users apart. The path is returned
    // even when it could not be created, so the caller still gets a non-empty prefix.
    std::string fallback = "/tmp/corvel-" + std::to_string(::getuid()) + "/";
    if (!makeDirectories(fallback)) log("FileUtils: cannot create the writable directory %s", fallback.c_str());
    return fallback;
}

}  // namespace

const char* fileReadErrorName(FileReadError error) {
    switch (error) {
        case FileReadError::None: return "none";
        case FileReadError::NotFound: return "not found";
        case FileReadError::NotAFile: return "not a regular file";
        case FileReadError::TooLarge: return "too large";
        case FileReadError::BadMode: return "bad mode";
        case FileReadError::ReadFailed: return "read failed";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "unknown";
}

// The first call creates the object, and the language makes that initialisation happen once even
// when threads race for it. As it is never destroyed, code running during process exit can still
// use it.
FileUtils& FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();  // lives for the process
    return *instance;
}

FileUtils::FileUtils() = default;

// Takes a snapshot, so a lookup works with one consistent set of values and does not hold the lock
// during file access. The copied shared_ptr also keeps the reader alive if another thread replaces
// it meanwhile.
FileUtils::Settings FileUtils::settings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

void FileUtils::setPackageRoot(const std::string& directory) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.packageRoot = withSlash(directory);
}

std::string FileUtils::getPackageRoot() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings.packageRoot;
}

// Replaces the whole list under one lock, so no other thread sees it half filled. Empty entries
// are dropped, as they would only repeat the package root.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.searchPaths.clear();
    for (const auto& p : paths) {
        if (!p.empty()) m_settings.searchPaths.push_back(withSlash(p));
    }
}

void FileUtils::addSearchPath(const std::string& path) {
    if (path.empty()) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.searchPaths.push_back(withSlash(path));
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings.searchPaths;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty path means none has been set, so the default is worked out here and stored. Doing
    // this under the lock makes threads that ask at the same time agree on one directory.
    if (m_settings.writablePath.empty()) {
        const_cast<FileUtils*>(this)->m_settings.writablePath = defaultWritablePath();
    }
    return m_settings.writablePath;
}

// An empty directory brings back the default: the next getWritablePath call works it out again
// from the environment.
void FileUtils::setWritablePath(const std::string& directory) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.writablePath = withSlash(directory);
}

void FileUtils::setReadLimit(uint64_t maxBytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.readLimit = maxBytes;
}

uint64_t FileUtils::getReadLimit() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings.readLimit;
}

bool FileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

// A null reader switches back to the package root directory. Lookups already running keep the
// reader they copied.
void FileUtils::setPackageReader(std::shared_ptr<PackageReader> reader) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.reader = std::move(reader);
}

// Lists the places to try, best first, without checking that they exist. With root "/pkg/", search
// path "dlc/" and name "a.png" this gives "/pkg/a.png", then "/pkg/dlc/a.png"; with a reader it
// gives "a.png", then "dlc/a.png". The reader pointers are borrowed from s, so s must outlive the
// result.
std::vector<FileUtils::Candidate> FileUtils::candidates(const std::string& name, const Settings& s) const {
    // Without this an empty name would resolve to the root directory itself.
    if (name.empty()) return {};
    if (isAbsolutePath(name)) return {Candidate{name, nullptr}};
    PackageReader* reader = s.reader.get();
    std::vector<Candidate> out;
    // Without a reader, an empty root means the working directory.
    out.push_back(reader ? Candidate{name, reader} : Candidate{s.packageRoot + name, nullptr});
    for (const auto& dir : s.searchPaths) {
        if (isAbsolutePath(dir)) {
            out.push_back(Candidate{dir + name, nullptr});
        } else {
            out.push_back(reader ? Candidate{dir + name, reader} : Candidate{s.packageRoot + dir + name, nullptr});
        }
    }
    return out;
}

// Files and directories both count here. A match in the reader returns the name inside the
// package, which the file system cannot open but the other lookups accept.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    Settings s = settings();
    for (const auto& c : candidates(name, s)) {
        if (c.reader) {
            if (c.reader->isFile(c.path) || c.reader->isDirectory(c.path)) return c.path;
            continue;
        }
        struct stat st;
        if (statPath(c.path, st)) return c.path;
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    Settings s = settings();
    for (const auto& c : candidates(name, s)) {
        if (c.reader ? c.reader->isFile(c.path) : isRegular(c.path)) return true;
    }
    return false;
}

bool FileUtils::isDirectoryExist(const std::string& name) const {
    Settings s = settings();
    for (const auto& c : candidates(name, s)) {
        if (c.reader ? c.reader->isDirectory(c.path) : isDirectory(c.path)) return true;
    }
    return false;
}

// Directories are passed over, so a file further down the list can still supply the size.
int64_t FileUtils::getFileSize(const std::string& name) const {
    Settings s = settings();
    for (const auto& c : candidates(name, s)) {
        if (c.reader) {
            if (c.reader->isFile(c.path)) return c.reader->fileSize(c.path);
            continue;
        }
        struct stat st;
        if (statPath(c.path, st) && S_ISREG(st.st_mode)) return static_cast<int64_t>(st.st_size);
    }
    return -1;
}

// Only checks the mode, then reads with the current limit. "r" and "rb" pass; "r+" and "wb" are
// refused before the name is looked up.
std::optional<Bytes> FileUtils::getFileData(const std::string& name, const char* mode) const {
    if (!mode || mode[0] != 'r' || std::strchr(mode, '+') || std::strchr(mode, 'w') || std::strchr(mode, 'a')) {
        log("FileUtils: refusing to read %s with mode \"%s\"", name.c_str(), mode ? mode : "(null)");
        return std::nullopt;
    }
    return getFileData(name, getReadLimit(), nullptr);
}

std::optional<Bytes> FileUtils::getFileData(const std::string& name, uint64_t maxBytes,
                                            FileReadError* error) const {
    // Every whole-file read comes through here; the record covers the
    // failed ones too.
    profile::Scope record("FileUtils::getFileData");
    // Every failure below leaves through this helper, which sets the caller's error, if one was
    // given, and writes a single log line.
    auto fail = [&](FileReadError e, const std::string& path) -> std::optional<Bytes> {
        if (error) *error = e;
        if (e == FileReadError::TooLarge) {
            log("FileUtils: %s is larger than the read limit of %llu bytes", path.c_str(),
                static_cast<unsigned long long>(maxBytes));
        } else {
            log("FileUtils: cannot read %s (%s)", path.c_str(), fileReadErrorName(e));
        }
        return std::nullopt;
    };
    // Clears what an earlier call may have left in a reused variable.
    if (error) *error = FileReadError::None;
    Settings s = settings();
    std::string path;
    for (const auto& c : candidates(name, s)) {
        if (c.reader) {
            // The first location that knows the name decides: a directory ends the search with an
            // error instead of passing on to later candidates.
            if (c.reader->isDirectory(c.path)) return fail(FileReadError::NotAFile, c.path);
            if (!c.reader->isFile(c.path)) continue;
            FileReadError e = FileReadError::None;
            auto data = c.reader->read(c.path, maxBytes, &e);
            // A reader may return nothing without giving a cause; that becomes ReadFailed, so a
            // failure is never reported as None.
            if (!data) return fail(e == FileReadError::None ? FileReadError::ReadFailed : e, c.path);
            // The limit is checked again here, so it holds even for a reader that ignores
            // maxBytes.
            if (data->size() > maxBytes) return fail(FileReadError::TooLarge, c.path);
            return data;
        }
        struct stat st;
        if (statPath(c.path, st)) {
            path = c.path;
            break;
        }
    }
    if (path.empty()) return fail(FileReadError::NotFound, name);

    // O_NONBLOCK keeps a FIFO from blocking the open; it has no effect on
    // regular files.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // The path existed a moment ago, so ENOENT means it was removed between the lookup and the
    // open.
    if (fd < 0) return fail(errno == ENOENT ? FileReadError::NotFound : FileReadError::ReadFailed, path);
    struct stat st;
    // Asks the open descriptor rather than the path, so type and size belong to the very file that
    // is read, even if the path was replaced.
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return fail(FileReadError::ReadFailed, path);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(FileReadError::NotAFile, path);
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(FileReadError::TooLarge, path);
    }

    Bytes bytes;
    // Must follow the size check, which keeps this allocation within the limit.
    bytes.reserve(static_cast<size_t>(st.st_size));
    // The file may grow while it is read; never take more than the limit.
    uint8_t chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return fail(FileReadError::ReadFailed, path);
        }
        if (n == 0) break;
        // With a limit of 100000, a first chunk of 65536 fits, but 40000 more would make 105536
        // and the read is refused.
        if (bytes.size() + static_cast<uint64_t>(n) > maxBytes) {
            ::close(fd);
            return fail(FileReadError::TooLarge, path);
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    auto data = getFileData(name, "rb");
    if (!data) return std::string();
    return std::string(data->begin(), data->end());
}

// An empty path stays empty, so callers can reject it instead of acting on the writable directory
// itself.
std::string FileUtils::writablePathFor(const std::string& path) const {
    if (path.empty() || isAbsolutePath(path)) return path;
    return getWritablePath() + path;
}

bool FileUtils::writeToFile(const std::string& target, const void* data, size_t size) const {
    static std::atomic<unsigned> counter{0};
    std::string path = writablePathFor(target);
    if (path.empty() || path.back() == '/') {
        log("FileUtils: cannot write to \"%s\"", target.c_str());
        return false;
    }
    // The process id and the counter keep simultaneous writers, in this process or another, from
    // sharing a temporary file. O_EXCL then refuses a name that already exists. Staying in the
    // target's directory keeps the rename within one file system.
    std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("FileUtils: cannot create %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t left = size;
    bool ok = true;
    // write may take only part of the data: if it accepts 4 of 10 bytes, the loop goes on with the
    // other 6. With size 0 the loop is skipped, data is not touched and the file ends up empty.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename makes it visible, or a
    // crash could leave an empty file under the real name.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Closes on every path, and counts a failure because some file systems report a write error
    // only at this point.
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        // Logged before unlink, which could overwrite errno.
        log("FileUtils: writing %s failed: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
    }
    return ok;
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::string full = writablePathFor(path);
    if (makeDirectories(full)) return true;
    log("FileUtils: cannot create directory %s", full.c_str());
    return false;
}

// Returns false for a missing file as well, and does not log.
bool FileUtils::removeFile(const std::string& path) const {
    std::string full = writablePathFor(path);
    if (full.empty()) return false;
    return ::unlink(full.c_str()) == 0;
}

}  // namespace engine
