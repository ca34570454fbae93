#pragma once
// The text of a disk error (code 101): what failed, the path, the
// permissions of the path's folder and the space left on its file system,
// e.g.
//   Cannot open or create the download dst file /data/u/a.7z Directory
//   permission: drwxr-xr-x Disk space: Disk Size: 1073741824, Avail:
//   524288000, inodes: 65536, ifree: 60000
// A folder that cannot be examined gives "----------" and zeros.

#include <string>

namespace download {

std::string composeDiskErrorMessage(const std::string& what, const std::string& path);

// The folder part of `path`: up to its last "/" ("." when there is none).
std::string folderOf(const std::string& path);

}  // namespace download
