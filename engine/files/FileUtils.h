#pragma once
// File access for the engine and the framework.
//
// Relative names resolve against the package root (the read-only asset tree
// the host points at) and then against the extra search paths, in order.
// Absolute names are used as they are. Every whole-file read is bounded: a
// file larger than the limit is refused rather than read into memory.
//
// All operations may be called from any thread; the settings (root, search
// paths, writable path, read limit) are guarded by one lock and copied before
// the file system is touched.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/script/ScriptType.h"

namespace engine {

using Bytes = std::vector<uint8_t>;

enum class FileReadError {
    None,
    NotFound,     // no such file on any search location
    NotAFile,     // a directory or another non-regular file
    TooLarge,     // bigger than the allowed maximum
    BadMode,      // the mode does not ask for reading
    ReadFailed,   // open or read error from the system
};

const char* fileReadErrorName(FileReadError error);

// Serves the package when it is not a plain directory (on Android the
// packaged assets live inside the APK). Names are relative to the package.
// Called from any thread.
class PackageReader {
public:
    virtual ~PackageReader() = default;
    virtual bool isFile(const std::string& relative) = 0;
    virtual bool isDirectory(const std::string& relative) = 0;
    virtual int64_t fileSize(const std::string& relative) = 0;  // −1 when missing
    // The whole file, refused (nothing) when larger than maxBytes.
    virtual std::optional<Bytes> read(const std::string& relative, uint64_t maxBytes, FileReadError* error) = 0;
};

class FileUtils {
public:
    CORVEL_SCRIPT_CLASS("FileUtils");
    static FileUtils& getInstance();

    // Used when no explicit maximum is given: larger files are refused.
    static constexpr uint64_t kDefaultReadLimit = 512ull * 1024 * 1024;

    // --- settings (the host sets these at start-up) ---
    void setPackageRoot(const std::string& directory);
    std::string getPackageRoot() const;  // ends with "/" unless empty
    // Extra locations tried after the package root, in order. A relative
    // entry is taken relative to the package root.
    // With a reader set, the package is read through it instead of the
    // package root directory; names found there resolve to themselves.
    void setPackageReader(std::shared_ptr<PackageReader> reader);
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    std::vector<std::string> getSearchPaths() const;

    // The directory for downloaded and generated files; always ends with
    // "/". By default a per-user data directory, created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& directory);

    void setReadLimit(uint64_t maxBytes);
    uint64_t getReadLimit() const;

    // --- resolution ---
    static bool isAbsolutePath(const std::string& path);
    // The full path of an existing file or directory, or an empty string
    // when nothing of that name exists on any search location. An absolute
    // path is returned unchanged when it exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;       // regular file
    bool isDirectoryExist(const std::string& name) const;  // directory
    // Size in bytes of a regular file, −1 when it does not exist.
    int64_t getFileSize(const std::string& name) const;

    // --- reads ---
    // Whole-file read. `mode` must ask for reading ("rb", "r"); the bytes
    // come back exactly as stored. Nothing on any failure (logged).
    std::optional<Bytes> getFileData(const std::string& name, const char* mode = "rb") const;
    // The same with an explicit maximum; a larger file is refused with
    // FileReadError::TooLarge.
    std::optional<Bytes> getFileData(const std::string& name, uint64_t maxBytes,
                                     FileReadError* error = nullptr) const;
    // The file's bytes as text (may contain NULs); empty on failure.
    std::string getStringFromFile(const std::string& name) const;

    // --- writes ---
    // Relative paths of the write operations are taken relative to the
    // writable directory (the package tree is read-only).
    std::string writablePathFor(const std::string& path) const;
    // Writes through a temporary file in the same directory and renames it
    // over the target, so readers see the old or the new content, never a
    // mix. The parent directory must exist.
    bool writeToFile(const std::string& path, const void* data, size_t size) const;
    bool writeToFile(const std::string& path, const std::string& text) const {
        return writeToFile(path, text.data(), text.size());
    }
    bool writeToFile(const std::string& path, const Bytes& bytes) const {
        return writeToFile(path, bytes.data(), bytes.size());
    }
    // Creates the directory and every missing parent (mode 0755). True when
    // the directory exists afterwards.
    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;

private:
    FileUtils();
    struct Settings {
        std::string packageRoot;
        std::shared_ptr<PackageReader> reader;
        std::vector<std::string> searchPaths;
        std::string writablePath;
        uint64_t readLimit = kDefaultReadLimit;
    };
    Settings settings() const;
    struct Candidate {
        std::string path;
        PackageReader* reader = nullptr;  // set: `path` is relative to the package
    };
    std::vector<Candidate> candidates(const std::string& name, const Settings& s) const;

    mutable std::mutex m_mutex;
    Settings m_settings;
};

}  // namespace engine
