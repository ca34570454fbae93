#pragma once
// Testing and unpacking 7z update archives (LZMA, LZMA2, BCJ; solid or
// not; any number of folders), decoded by libarchive and streamed in
// 256 KiB blocks: nothing is buffered whole or sized from the headers.
//
// Both report progress as (bytes decoded, total unpacked bytes) at least
// every 256 KiB; `done` never goes down. Names are read as UTF-8 whatever
// the process locale.
//
// Only plain files and folders with relative names are accepted: an
// absolute name, a ".." component, an empty name, a symbolic or hard link
// or a device fails the test. Extraction writes through handles below
// dirPath and follows no symbolic link there, so nothing lands outside it;
// each file is written in the staging folder dirPath/.corvel-unpacking and
// renamed into place, so an interrupted extraction leaves every file
// either old or new.

#include <cstdint>
#include <functional>
#include <string>

class C7z {
public:
    using Progress = std::function<void(uint64_t done, uint64_t total)>;

    static constexpr const char* kStagingFolder = ".corvel-unpacking";

    // True when every entry is acceptable, decodes and matches its CRC.
    static bool testIntegrity(const std::string& archivePath, const Progress& progress);
    // Creates dirPath (0775) and writes every entry below it, replacing
    // existing files. False on the first failure, with the path that failed.
    static bool extract(const std::string& archivePath, const std::string& dirPath, const Progress& progress,
                        std::string* failedPath = nullptr);
};
