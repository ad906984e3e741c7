#pragma once

#include <cstdint>
#include <optional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace velorith {

// What is at a path: its kind, size, time and identity, asked without reading it.

// True when a regular file (or a link to one) exists at path.
bool IsExistingFile(const std::string& path);
// True when a folder exists at path; an empty path means the current folder.
bool IsExistingFolder(const std::string& path);
// True when anything (a file, folder, pipe, device; a link is followed) exists at path.
bool IsExistingEntry(const std::string& path);
// Size in bytes of the file at path, or -1 when it cannot be read.
std::int64_t FileSizeOf(const std::string& path);
// When the file at path (links followed) was last modified, in the file system's own clock;
// none when it cannot be seen. Only comparisons between such times mean anything.
std::optional<std::int64_t> ModifiedTimeOf(const std::string& path);
// True when path itself (its last part) is a symbolic link, whatever it points to.
bool IsSymbolicLink(const std::string& path);
// Which file a path names, a link at it followed as an input's is: its device and inode (on
// Windows its volume and file index). Two names of one file, hard links included, are one.
struct FileId {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    friend auto operator<=>(const FileId&, const FileId&) = default;
};
// False when nothing can be reached at path.
bool FileIdOf(const std::string& path, FileId& identity);

#ifndef _WIN32
// open(path, flags, mode), also for a path longer than the system's limit (PATH_MAX): its
// folders are then opened a stretch of whole names at a time, each relative to the one before,
// following links as one open of the whole path would. -1 with errno set on failure.
int OpenLongPath(const std::string& path, int flags, unsigned mode = 0);
// stat (or lstat, follow false) of path, also beyond the path limit as OpenLongPath. 0 or -1.
int StatLongPath(const std::string& path, struct stat& st, bool follow = true);
#endif

// The absolute path of what path names, every link and "." or ".." resolved; empty when
// that cannot be found (a part missing, a dangling link, a loop).
std::string FullyResolvedPath(const std::string& path);

}  // namespace velorith
