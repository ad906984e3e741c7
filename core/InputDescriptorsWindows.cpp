// The Windows form of core/InputDescriptors.h: handles opened through the wide API, wrapped in
// the C runtime's descriptors.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

#include "core/InputDescriptors.h"
#include "core/Utf8Path.h"
#include "core/WindowsErrors.h"

namespace velorith {

namespace {

// A file on a disk: neither a device (CON, NUL: a console would wait for typing) nor a pipe.
bool IsDiskFile(int fd) {
    return ::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))) == FILE_TYPE_DISK;
}

std::int64_t DescriptorSize(int fd) {
    struct _stat64 st {};
    return ::_fstat64(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

}  // namespace

std::size_t HoldableBytes() {
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (::GlobalMemoryStatusEx(&memory) && memory.ullTotalPhys > 0)
        return static_cast<std::size_t>(memory.ullTotalPhys / 2);
    return std::numeric_limits<std::size_t>::max() / 4;
}

int OpenForReading(const std::string& path, InputKind& kind) {
    // A folder is told by its attributes and not opened. Delete sharing lets the file be
    // replaced while it is read: an input may be its own output.
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    kind.Folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (kind.Folder)
        return -1;
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoFromSystem(::GetLastError());
        return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return -1;
    }
    kind.Regular = IsDiskFile(fd);
    kind.Size = kind.Regular ? DescriptorSize(fd) : -1;
    return fd;
}

void ReadsWait(int) {}

void CloseDescriptor(int fd) {
    ::_close(fd);
}

int StandardInputDescriptor() {
    // Bytes as they come: no CR LF turned into LF, no end at Ctrl+Z.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    return ::_fileno(stdin);
}

long ReadSome(int fd, char* at, std::size_t size) {
    return ::_read(fd, at, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}

bool SeekDescriptor(int fd, std::int64_t offset) {
    return ::_lseeki64(fd, offset, SEEK_SET) == offset;
}

long ReadSomeUnlessStopped(int fd, char* at, std::size_t size,
                           const std::function<bool()>& stopped) {
    while (true) {
        if (stopped()) {
            errno = EINTR;
            return -1;
        }
        const long got = ReadSome(fd, at, size);
        if (got < 0 && errno == EINTR)
            continue;
        return got;
    }
}

}  // namespace velorith
