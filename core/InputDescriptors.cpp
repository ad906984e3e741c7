/*
 * Opens, reads, seeks and closes input descriptors on POSIX systems, and bounds how much a reader
 * may hold. Files open without blocking; ReadsWait turns plain waiting reads back on.
 */
#include "core/InputDescriptors.h"

#include "core/FileQueries.h"

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velorith {

std::size_t HoldableBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize);
    return std::numeric_limits<std::size_t>::max() / 4;
}

int OpenForReading(const std::string& path, InputKind& kind) {
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer.
    const int fd = OpenLongPath(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        CloseDescriptor(fd);
        return -1;
    }
    kind.Regular = S_ISREG(st.st_mode);
    kind.Folder = S_ISDIR(st.st_mode);
    kind.Mode = static_cast<unsigned>(st.st_mode);
    kind.Size = kind.Regular ? static_cast<std::int64_t>(st.st_size) : -1;
    return fd;
}

void ReadsWait(int fd) {
    ::fcntl(fd, F_SETFL, 0);
}

void CloseDescriptor(int fd) {
    // errno is kept so that callers see the failure that led to the close, not one from close.
    const int code = errno;
    ::close(fd);
    errno = code;
}

int StandardInputDescriptor() {
    return STDIN_FILENO;
}

long ReadSome(int fd, char* at, std::size_t size) {
    return ::read(fd, at, size);
}

bool SeekDescriptor(int fd, std::int64_t offset) {
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

long ReadSomeUnlessStopped(int fd, char* at, std::size_t size,
                           const std::function<bool()>& stopped) {
    while (true) {
        if (stopped()) {
            errno = EINTR;
            return -1;
        }
        pollfd wanted{fd, POLLIN, 0};
        // The 100 ms timeout lets stopped be asked again; a signal only restarts the wait.
        const int ready = ::poll(&wanted, 1, 100);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        const long got = ReadSome(fd, at, size);
        if (got < 0 && errno == EINTR)
            continue;
        return got;
    }
}

}  // namespace velorith
