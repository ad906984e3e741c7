/*
 * Answers what is at a path (its kind, size, modification time, identity, whether it is a link,
 * and its resolved form) without reading it, including for paths longer than PATH_MAX.
 * OpenLongPath walks a long path one stretch of folders at a time with openat and holds only one
 * folder handle at once. StatLongPath builds on it, and StatBeyondLimit sends every query past the
 * limit there, while shorter paths go to std::filesystem. Each cleanup close saves and restores
 * errno, so callers see the error of the call that failed.
 */
#include "core/FileQueries.h"

#include "core/Utf8Path.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velorith {

int OpenLongPath(const std::string& path, int flags, unsigned mode) {
    if (path.size() < PATH_MAX)
        return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    // AT_FDCWD makes the first stretch relative to the current folder, or to the root when the
    // path starts with "/". closeFolder never closes AT_FDCWD, and it restores errno so that an
    // openat failure's code survives the close.
    int folder = AT_FDCWD;
    auto closeFolder = [&folder] {
        if (folder != AT_FDCWD) {
            const int code = errno;
            ::close(folder);
            errno = code;
        }
    };
    std::size_t at = 0;
    while (path.size() - at >= PATH_MAX) {
        // The longest stretch of whole names, with its "/", that the system takes in one go.
        const std::size_t slash = path.rfind('/', at + PATH_MAX - 2);
        // slash < at means the window past at holds no "/", so a single name fills the whole
        // window.
        if (slash == std::string::npos || slash < at) {
            closeFolder();
            errno = ENAMETOOLONG;  // one name longer than the limit
            return -1;
        }
        const std::string stretch = path.substr(at, slash + 1 - at);
        // O_PATH asks only for a handle to resolve the next names against, not for a handle to
        // read the folder.
        const int next = ::openat(folder, stretch.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // The previous folder is closed before next is checked, because it is not needed on either
        // outcome.
        closeFolder();
        if (next < 0)
            return -1;
        folder = next;
        at = slash + 1;
        // A doubled "/" after the cut would otherwise start from the root.
        while (at < path.size() && path[at] == '/')
            ++at;
    }
    // A path that ends exactly at a cut opens "." relative to the last folder, which is that
    // folder itself.
    const std::string rest = at < path.size() ? path.substr(at) : std::string(".");
    const int fd = ::openat(folder, rest.c_str(), flags, static_cast<mode_t>(mode));
    closeFolder();
    return fd;
}

int StatLongPath(const std::string& path, struct stat& st, bool follow) {
    if (path.size() < PATH_MAX)
        return follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    const std::size_t slash = path.find_last_of('/');
    // With no "/" or with a trailing "/", there is no last name to split off, so the whole path is
    // opened and fstat'd. O_NOFOLLOW carries lstat's meaning over when follow is false.
    if (slash == std::string::npos || slash + 1 == path.size()) {
        const int fd = OpenLongPath(path, O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
        if (fd < 0)
            return -1;
        const int result = ::fstat(fd, &st);
        ::close(fd);
        return result;
    }
    // The folder part is opened with its slash, and the last name is statted relative to it, so
    // AT_SYMLINK_NOFOLLOW applies to that name alone.
    const int folder = OpenLongPath(path.substr(0, slash + 1), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    const int result =
        ::fstatat(folder, path.c_str() + slash + 1, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW);
    const int code = errno;
    ::close(folder);
    errno = code;
    return result;
}

namespace {

// std::filesystem gives up on a path past the system's limit; such a path is looked at through
// its folders' handles. False for any shorter path, which the caller looks at itself.
bool StatBeyondLimit(const std::string& path, struct stat& st, bool& found, bool follow = true) {
    if (path.size() < PATH_MAX)
        return false;
    // found is false both when nothing is there and when it cannot be reached; either way the
    // caller answers no.
    found = StatLongPath(path, st, follow) == 0;
    return true;
}

}  // namespace

bool FileIdOf(const std::string& path, FileId& identity) {
    if (path.empty())
        return false;
    struct stat st {};
    if (StatLongPath(path, st) != 0)
        return false;
    // Links are followed (the default follow), so a link and its target give the same device and
    // inode.
    identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

bool IsExistingFile(const std::string& path) {
    struct stat st {};
    if (bool found = false; StatBeyondLimit(path, st, found))
        return found && S_ISREG(st.st_mode);
    std::error_code ec;
    // The empty path is refused outright here, whereas IsExistingFolder reads it as ".".
    return !path.empty() && fs::is_regular_file(PathFromUtf8(path), ec);
}

bool IsExistingFolder(const std::string& path) {
    struct stat st {};
    if (bool found = false; StatBeyondLimit(path, st, found))
        return found && S_ISDIR(st.st_mode);
    std::error_code ec;
    return fs::is_directory(PathFromUtf8(path.empty() ? std::string(".") : path), ec);
}

bool IsExistingEntry(const std::string& path) {
    struct stat st {};
    if (bool found = false; StatBeyondLimit(path, st, found))
        return found;
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

std::int64_t FileSizeOf(const std::string& path) {
    struct stat st {};
    if (bool found = false; StatBeyondLimit(path, st, found))
        return found && S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : -1;
    std::error_code ec;
    const auto size = fs::file_size(PathFromUtf8(path), ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

std::optional<std::int64_t> ModifiedTimeOf(const std::string& path) {
    struct stat st {};
    if (bool found = false; StatBeyondLimit(path, st, found)) {
        if (!found)
            return std::nullopt;
        // Whole nanoseconds since the epoch: tv_sec 2 and tv_nsec 5 give 2000000005.
        return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    std::error_code ec;
    const auto time = fs::last_write_time(PathFromUtf8(path), ec);
    if (ec)
        return std::nullopt;
    // The count is in file_time_type's own ticks and from its own epoch.
    return static_cast<std::int64_t>(time.time_since_epoch().count());
}

bool IsSymbolicLink(const std::string& path) {
    struct stat st {};
    // follow false gives lstat, so a link is reported even when its target is missing.
    return !path.empty() && StatLongPath(path, st, false) == 0 && S_ISLNK(st.st_mode);
}

std::string FullyResolvedPath(const std::string& path) {
    if (path.empty())
        return {};
    // A null buffer lets realpath allocate the result with malloc, which std::free releases once
    // it has been copied. On failure errno stays as realpath left it, and ResolveChosenOutput
    // reads it.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

}  // namespace velorith
