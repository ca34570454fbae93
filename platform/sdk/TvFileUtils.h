#pragma once
// File helpers bound for scripts (downloaded resources, caches).

#include <string>

#include "engine/script/ScriptType.h"

namespace tavrin {

class TvFileUtils {
public:
    CORVEL_SCRIPT_CLASS("TvFileUtils");
    // 1 when the file opens (a directory opens too). With size ≠ −1 the
    // size must match (−2 if not; −1 if it cannot be measured), and then a
    // non-empty md5 must equal the file's lowercase hex digest (−3 if not).
    // −1 when the file cannot be opened.
    static int fileExists(const char* path, long long size, const char* md5);

    // 0 when the directory exists afterwards with mode 0755; 1 when a
    // component is not a directory or cannot be made.
    static int createDirectoryIfNotExits(const char* path);

    // Deletes a file, or a directory tree depth first (symbolic links are
    // removed, never followed). −1 when nothing is there; otherwise the
    // first failing call's result, 0 on success.
    static int removeDirectory(const char* path);

    // Copies a file read through the engine's file utilities (relative
    // sources come from the package, relative targets go to the writable
    // directory). −1 on a null path, a missing or directory source, a
    // directory target, an existing target without overwrite, or a failed
    // read or write; 0 otherwise.
    static int copyFile(const char* src, const char* dst, bool overwrite);

    static std::string getActualFullPathFromRelativePath(const std::string& name);
};

}  // namespace tavrin
