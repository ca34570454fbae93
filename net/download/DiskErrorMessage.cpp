/*
 * Builds the text for a disk failure by examining the folder that holds the path, so it works even
 * when the file itself was never created. The folder name is derived first and feeds both the
 * permission and the space lookup. A failed lookup gives placeholder values instead of stopping
 * the message.
 */
#include "net/download/DiskErrorMessage.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace download {

namespace {

std::string permissionString(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) return "----------";
    std::string s = S_ISDIR(st.st_mode) ? "d" : "-";
    const mode_t bits[] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP, S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    const char letters[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) s += (st.st_mode & bits[i]) ? letters[i] : '-';
    return s;
}

std::string spaceText(const std::string& dir) {
    struct statvfs vfs {};
    unsigned long long total = 0, avail = 0, inodes = 0, ifree = 0;
    if (statvfs(dir.c_str(), &vfs) == 0) {
        total = static_cast<unsigned long long>(vfs.f_blocks) * vfs.f_frsize;
        // f_bavail counts the blocks open to unprivileged processes, so this can be less than the
        // total free space.
        avail = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
        inodes = vfs.f_files;
        ifree = vfs.f_ffree;
    }
    return "Disk Size: " + std::to_string(total) + ", Avail: " + std::to_string(avail) +
           ", inodes: " + std::to_string(inodes) + ", ifree: " + std::to_string(ifree) + "\n";
}

}  // namespace

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For a path such as /a.7z the substr below would give an empty name.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string composeDiskErrorMessage(const std::string& what, const std::string& path) {
    const std::string dir = folderOf(path);
    return what + " " + path + " Directory permission: " + permissionString(dir) + " Disk space: " +
           spaceText(dir) + "\n";
}

}  // namespace download
