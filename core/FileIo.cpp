#include "core/FileIo.h"

#include "core/AtomicFileWriter.h"
#include "core/ErrorText.h"
#include "core/Utf8Path.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#else
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace velorith {

namespace {

constexpr const char* kTooLarge = "is too large to hold in memory";

// The most a reader holds: half the machine's memory, so an endless or huge input ends with a
// reason instead of waking the system's out-of-memory killer.
std::size_t HoldableBytes() {
#ifndef _WIN32
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize);
#else
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (::GlobalMemoryStatusEx(&memory) && memory.ullTotalPhys > 0)
        return static_cast<std::size_t>(memory.ullTotalPhys / 2);
#endif
    return std::numeric_limits<std::size_t>::max() / 4;
}

// Reads with readSome (which fills a span, returning the count, 0 at the end, -1 with errno
// set on failure) until the end. expected is the size to start with: one byte more tells that
// the input grew, and two more leave room for a final line break, so a caller can add one
// without moving it all.
// most: the bytes allowed; one more fails with "is larger than" it.
template <typename ReadSome>
bool ReadAllInto(std::size_t expected, std::string& data, std::string* error, ReadSome readSome,
                 std::uint64_t most = UINT64_MAX) {
    const std::size_t limit = HoldableBytes();
    const std::size_t allowed =
        most < limit ? static_cast<std::size_t>(most) + 1 : std::numeric_limits<std::size_t>::max();
    try {
        if (expected >= limit)
            throw std::bad_alloc();
        data.reserve(expected + 3);
        data.resize(expected + 1);
        std::size_t filled = 0;
        while (true) {
            if (filled >= allowed) {
                std::string().swap(data);
                SetError(error, "is larger than " + ByteLimitText(most));
                return false;
            }
            if (filled == data.size()) {
                if (data.size() >= limit)
                    throw std::bad_alloc();
                data.resize(std::min({limit, allowed, data.size() * 2 + 65536}));
            }
            const long got = readSome(data.data() + filled, data.size() - filled);
            if (got < 0) {
                // Only a stop signal interrupts a read (its handler does not restart calls).
                SetError(error, errno == EINTR ? "interrupted" : ErrnoText(errno));
                std::string().swap(data);
                return false;
            }
            if (got == 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        data.resize(filled);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    std::string().swap(data);
    SetError(error, kTooLarge);
    return false;
}

// One read from a descriptor: the count, 0 at the end, -1 with errno set. On Windows the
// descriptors are the C runtime's over handles opened through the wide API.
long ReadSome(int fd, char* at, std::size_t size) {
#ifndef _WIN32
    return ::read(fd, at, size);
#else
    return ::_read(fd, at, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
#endif
}

// One read from fd, asking stopped first; on POSIX systems a wait for input is cut into
// tenths of a second to ask it again, so that a stop that comes just before the read is not
// missed. A signal other than a stop does not end the wait.
long ReadSomeUnlessStopped(int fd, char* at, std::size_t size,
                           const std::function<bool()>& stopped) {
    while (true) {
        if (stopped()) {
            errno = EINTR;
            return -1;
        }
#ifndef _WIN32
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, 100);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
#endif
        const long got = ReadSome(fd, at, size);
        if (got < 0 && errno == EINTR)
            continue;
        return got;
    }
}

bool ReadDescriptorWhole(int fd, std::size_t expected, std::string& data, std::string* error) {
    return ReadAllInto(expected, data, error,
                       [fd](char* at, std::size_t size) { return ReadSome(fd, at, size); });
}

#ifdef _WIN32

// The errno the C runtime would give for a failed system call.
int ErrnoFromSystem(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_PIPE_BUSY:
            return EBUSY;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        default:
            return EINVAL;
    }
}

// Opens path for reading as a descriptor: -1 with errno set on failure. A folder is told by
// its attributes and not opened. Delete sharing lets the file be replaced while it is read:
// an input may be its own output.
int OpenForReading(const std::string& path, bool& folder) {
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (folder)
        return -1;
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoFromSystem(::GetLastError());
        return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0)
        ::CloseHandle(handle);
    return fd;
}

// A file on a disk: neither a device (CON, NUL: a console would wait for typing) nor a pipe.
bool IsDiskFile(int fd) {
    return ::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))) == FILE_TYPE_DISK;
}

std::int64_t DescriptorSize(int fd) {
    struct _stat64 st {};
    return ::_fstat64(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}
#endif

// The end of both buffered writers: a write that failed earlier wins over the commit.
bool CommitUnlessFailed(AtomicFileWriter& writer, int failed, std::string* error) {
    if (failed != 0) {
        SetError(error, ErrnoText(failed));
        return false;
    }
    return writer.Commit(error);
}

}  // namespace

#ifndef _WIN32
int OpenLongPath(const std::string& path, int flags, unsigned mode) {
    if (path.size() < PATH_MAX)
        return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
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
        if (slash == std::string::npos || slash < at) {
            closeFolder();
            errno = ENAMETOOLONG;  // one name longer than the limit
            return -1;
        }
        const std::string stretch = path.substr(at, slash + 1 - at);
        const int next = ::openat(folder, stretch.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        closeFolder();
        if (next < 0)
            return -1;
        folder = next;
        at = slash + 1;
        // A doubled "/" after the cut would otherwise start from the root.
        while (at < path.size() && path[at] == '/')
            ++at;
    }
    const std::string rest = at < path.size() ? path.substr(at) : std::string(".");
    const int fd = ::openat(folder, rest.c_str(), flags, static_cast<mode_t>(mode));
    closeFolder();
    return fd;
}

int StatLongPath(const std::string& path, struct stat& st, bool follow) {
    if (path.size() < PATH_MAX)
        return follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash + 1 == path.size()) {
        const int fd = OpenLongPath(path, O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
        if (fd < 0)
            return -1;
        const int result = ::fstat(fd, &st);
        ::close(fd);
        return result;
    }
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
    found = StatLongPath(path, st, follow) == 0;
    return true;
}

}  // namespace
#endif

bool FileIdOf(const std::string& path, FileId& identity) {
    if (path.empty())
        return false;
#ifndef _WIN32
    struct stat st {};
    if (StatLongPath(path, st) != 0)
        return false;
    identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
#else
    // Attributes only, shared every way: asking never stands in anyone's way.
    const HANDLE handle =
        ::CreateFileW(WideFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool ok = ::GetFileInformationByHandle(handle, &information) != 0;
    ::CloseHandle(handle);
    if (!ok)
        return false;
    identity = {
        information.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    return true;
#endif
}

bool IsExistingFile(const std::string& path) {
#ifndef _WIN32
    struct stat st {};
    if (bool found = false; StatBeyondLimit(path, st, found))
        return found && S_ISREG(st.st_mode);
#endif
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(PathFromUtf8(path), ec);
}

bool IsExistingFolder(const std::string& path) {
#ifndef _WIN32
    struct stat st {};
    if (bool found = false; StatBeyondLimit(path, st, found))
        return found && S_ISDIR(st.st_mode);
#endif
    std::error_code ec;
    return fs::is_directory(PathFromUtf8(path.empty() ? std::string(".") : path), ec);
}

bool IsExistingEntry(const std::string& path) {
#ifdef _WIN32
    // std::filesystem calls devices (NUL) and pipes missing; the attributes say more: only a
    // name that is not found is missing, any other refusal comes from something that is there.
    if (path.empty())
        return false;
    if (::GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    return ErrnoFromSystem(::GetLastError()) != ENOENT;
#else
    struct stat st {};
    if (bool found = false; StatBeyondLimit(path, st, found))
        return found;
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
#endif
}

std::int64_t FileSizeOf(const std::string& path) {
#ifndef _WIN32
    struct stat st {};
    if (bool found = false; StatBeyondLimit(path, st, found))
        return found && S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : -1;
#endif
    std::error_code ec;
    const auto size = fs::file_size(PathFromUtf8(path), ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

std::optional<std::int64_t> ModifiedTimeOf(const std::string& path) {
#ifndef _WIN32
    struct stat st {};
    if (bool found = false; StatBeyondLimit(path, st, found)) {
        if (!found)
            return std::nullopt;
        return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
#endif
    std::error_code ec;
    const auto time = fs::last_write_time(PathFromUtf8(path), ec);
    if (ec)
        return std::nullopt;
    return static_cast<std::int64_t>(time.time_since_epoch().count());
}

bool IsSymbolicLink(const std::string& path) {
#ifndef _WIN32
    struct stat st {};
    return !path.empty() && StatLongPath(path, st, false) == 0 && S_ISLNK(st.st_mode);
#else
    std::error_code ec;
    return !path.empty() && fs::is_symlink(fs::symlink_status(PathFromUtf8(path), ec));
#endif
}

std::string FullyResolvedPath(const std::string& path) {
    if (path.empty())
        return {};
#ifndef _WIN32
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
#else
    std::error_code ec;
    const fs::path resolved = fs::canonical(PathFromUtf8(path), ec);
    return ec ? std::string() : Utf8FromPath(resolved);
#endif
}

bool ResolveChosenOutput(const std::string& path, std::string& resolved, std::string* error) {
    if (!IsSymbolicLink(path)) {
        resolved = path;
        return true;
    }
    std::string target = FullyResolvedPath(path);
    if (target.empty()) {
        const int code = errno;
        SetError(error, code == ELOOP ? ErrnoText(code) : "is a dangling symbolic link");
        return false;
    }
    resolved = std::move(target);
    return true;
}

unsigned OutputModeFor(unsigned inputMode) {
    if (inputMode == 0)
        return 0666;
    return inputMode & 0666;
}

bool ReadFileWhole(const std::string& path, std::string& data, std::string* error) {
    data.clear();
#ifndef _WIN32
    // Opened without waiting, so a pipe with no writer cannot block; only then is it refused.
    const int fd = OpenLongPath(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        SetError(error, ErrnoText(errno));
    } else if (S_ISDIR(st.st_mode)) {
        ok = false;
        SetError(error, "is a folder");
    } else if (!S_ISREG(st.st_mode)) {
        // Devices and pipes never end or never start: /dev/zero would fill the memory.
        ok = false;
        SetError(error, "is not a regular file");
    } else {
        ::fcntl(fd, F_SETFL, 0);  // blocking reads again: a regular file never waits
        ok = ReadDescriptorWhole(fd, static_cast<std::size_t>(st.st_size), data, error);
    }
    ::close(fd);
    return ok;
#else
    bool folder = false;
    const int fd = OpenForReading(path, folder);
    if (folder) {
        SetError(error, "is a folder");
        return false;
    }
    if (fd < 0) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    bool ok = false;
    if (!IsDiskFile(fd))
        SetError(error, "is not a regular file");
    else
        ok = ReadDescriptorWhole(
            fd, static_cast<std::size_t>(std::max<std::int64_t>(0, DescriptorSize(fd))), data,
            error);
    ::_close(fd);
    return ok;
#endif
}

bool ReadStandardInput(std::string& data, std::string* error, const std::function<bool()>& stopped,
                       std::uint64_t most) {
    data.clear();
#ifndef _WIN32
    const int fd = STDIN_FILENO;
#else
    // Bytes as they come: no CR LF turned into LF, no end at Ctrl+Z.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    const int fd = ::_fileno(stdin);
#endif
    if (!stopped)
        return ReadAllInto(
            0, data, error, [fd](char* at, std::size_t size) { return ReadSome(fd, at, size); },
            most);
    return ReadAllInto(
        0, data, error,
        [fd, &stopped](char* at, std::size_t size) {
            return ReadSomeUnlessStopped(fd, at, size, stopped);
        },
        most);
}

std::string ByteLimitText(std::uint64_t bytes) {
    static constexpr const char* kUnits[] = {"GiB", "MiB", "KiB"};
    for (int k = 0; k < 3; ++k) {
        const std::uint64_t unit = std::uint64_t{1} << (30 - 10 * k);
        if (bytes >= unit && bytes % unit == 0)
            return std::to_string(bytes / unit) + " " + kUnits[k];
    }
    return std::to_string(bytes) + " bytes";
}

bool ReadLinesFile(const std::string& path, LineList& lines, std::string* error) {
    // The lines share the text's bytes instead of copying them.
    auto text = std::make_shared<std::string>();
    if (!ReadFileWhole(path, *text, error))
        return false;
    lines.AppendSplitText(std::move(text));
    return true;
}

bool WriteFileWhole(const std::string& path, std::string_view data, std::string* error,
                    Durability durability) {
    AtomicFileWriter writer(path, durability);
    if (!writer.Open(error))
        return false;
    if (!writer.Write(data)) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    return writer.Commit(error);
}

class LinesFileWriter::Impl {
  public:
    Impl(const std::string& path, Durability durability) : writer(path, durability) {}

    // Many short lines are gathered so that they cost few writes.
    void Flush() {
        if (failed == 0 && !writer.Write(buffer))
            failed = errno ? errno : EIO;
        buffer.clear();
    }

    AtomicFileWriter writer;
    std::string buffer;
    int failed = 0;
};

namespace {
constexpr std::size_t kFlushAt = 1 << 20;
}

LinesFileWriter::LinesFileWriter() = default;
LinesFileWriter::~LinesFileWriter() = default;

bool LinesFileWriter::Open(const std::string& path, std::string* error, Durability durability) {
    impl_ = std::make_unique<Impl>(path, durability);
    if (!impl_->writer.Open(error)) {
        impl_.reset();
        return false;
    }
    impl_->buffer.reserve(kFlushAt + 4096);
    return true;
}

void LinesFileWriter::AppendLine(std::string_view a, std::string_view b, std::string_view c) {
    if (!impl_)
        return;
    std::string& buffer = impl_->buffer;
    buffer.append(a).append(b).append(c).append("\r\n");
    if (buffer.size() >= kFlushAt)
        impl_->Flush();
}

bool LinesFileWriter::Commit(std::string* error) {
    if (!impl_) {
        SetError(error, "not open");
        return false;
    }
    impl_->Flush();
    const bool ok = CommitUnlessFailed(impl_->writer, impl_->failed, error);
    impl_.reset();
    return ok;
}

bool WriteLinesFile(const std::string& path, const LineList& lines, std::string* error,
                    Durability durability) {
    LinesFileWriter writer;
    if (!writer.Open(path, error, durability))
        return false;
    for (std::string_view line : lines)
        writer.AppendLine(line);
    return writer.Commit(error);
}

#ifndef _WIN32
namespace {

// A mapped file that another program shortens while it is read would raise SIGBUS past its
// new end and end the whole program. While a file is mapped, a handler lays zero pages over
// the part that went and notes it; the conversion then reports the file as unreadable. One
// file is mapped at a time; a SIGBUS anywhere else takes its usual course.
std::atomic<char*> gGuardedBegin{nullptr};
std::atomic<char*> gGuardedEnd{nullptr};
std::atomic<bool> gGuardedLost{false};
struct sigaction gPreviousBusAction {};

void OnBusError(int signal, siginfo_t* info, void*) {
    char* const begin = gGuardedBegin.load();
    char* const end = gGuardedEnd.load();
    char* const at = static_cast<char*>(info->si_addr);
    if (begin && at >= begin && at < end) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        char* const from =
            reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(at) & ~(page - 1));
        if (::mmap(from, static_cast<std::size_t>(end - from), PROT_READ,
                   MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED) {
            gGuardedLost.store(true);
            return;
        }
    }
    // Not ours (or not mendable): the fault comes again under the action there was before.
    ::sigaction(signal, &gPreviousBusAction, nullptr);
}

bool GuardMapping(void* bytes, std::size_t size) {
    char* expected = nullptr;
    if (!gGuardedBegin.compare_exchange_strong(expected, static_cast<char*>(bytes)))
        return false;  // another file is mapped
    gGuardedEnd.store(static_cast<char*>(bytes) + size);
    gGuardedLost.store(false);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &gPreviousBusAction);
    return true;
}

void UnguardMapping() {
    ::sigaction(SIGBUS, &gPreviousBusAction, nullptr);
    gGuardedEnd.store(nullptr);
    gGuardedBegin.store(nullptr);
}

}  // namespace
#endif

FileByteSource::~FileByteSource() {
    Release();
}

void FileByteSource::Release() {
#ifndef _WIN32
    if (mapped_) {
        ::munmap(mapped_, static_cast<std::size_t>(size_));
        UnguardMapping();
    }
#endif
    mapped_ = nullptr;
    if (fd_ < 0)
        return;
#ifndef _WIN32
    ::close(fd_);
#else
    ::_close(fd_);
#endif
    fd_ = -1;
    ended_ = true;
}

int FileByteSource::Open(const std::string& path) {
#ifndef _WIN32
    // Not blocking, so that opening a pipe by name does not wait for a writer.
    fd_ = OpenLongPath(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return errno;
    regular_ = S_ISREG(st.st_mode);
    folder_ = S_ISDIR(st.st_mode);
    mode_ = static_cast<unsigned>(st.st_mode);
    size_ = regular_ ? static_cast<std::int64_t>(st.st_size) : -1;
    return 0;
#else
    fd_ = OpenForReading(path, folder_);
    if (folder_)
        return 0;
    if (fd_ < 0)
        return errno;
    regular_ = IsDiskFile(fd_);
    size_ = regular_ ? DescriptorSize(fd_) : -1;
    return 0;
#endif
}

std::string_view FileByteSource::WholeBytes() {
#ifndef _WIN32
    // Small files are cheaper to read; a file already read from is read on.
    constexpr std::int64_t kWorthMapping = std::int64_t{1} << 20;
    if (!mapped_ && fd_ >= 0 && regular_ && read_ == 0 && size_ >= kWorthMapping &&
        static_cast<std::uint64_t>(size_) <= std::numeric_limits<std::size_t>::max()) {
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        flags |= MAP_POPULATE;  // one call maps the cached pages instead of a fault per few
#endif
        const auto size = static_cast<std::size_t>(size_);
        void* bytes = ::mmap(nullptr, size, PROT_READ, flags, fd_, 0);
        if (bytes != MAP_FAILED && !GuardMapping(bytes, size)) {
            ::munmap(bytes, size);
            bytes = MAP_FAILED;
        }
        if (bytes != MAP_FAILED) {
            ::madvise(bytes, size, MADV_SEQUENTIAL);
            mapped_ = bytes;
        }
    }
    if (mapped_)
        return {static_cast<const char*>(mapped_), static_cast<std::size_t>(size_)};
#endif
    return {};
}

bool FileByteSource::WholeBytesIntact() {
#ifndef _WIN32
    if (mapped_ && gGuardedLost.load()) {
        error_ = EIO;
        return false;
    }
#endif
    return true;
}

std::ptrdiff_t FileByteSource::Read(char* at, std::size_t room) {
    if (ended_ || fd_ < 0)
        return 0;
    long n = 0;
    do
        n = ReadSome(fd_, at, room);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        error_ = errno;
        return -1;
    }
    read_ += n;
    // A regular file that ends before the size it had at the open was shortened meanwhile:
    // what was read of it is of no use, as with a mapped file.
    if (n == 0 && regular_ && read_ < size_) {
        error_ = EIO;
        ended_ = true;
        return -1;
    }
    // A short read of a regular file is its end once the known size is in.
    if (n == 0 || (regular_ && static_cast<std::size_t>(n) < room && read_ >= size_))
        ended_ = true;
    return n;
}

class FileByteOutput::Impl {
  public:
    explicit Impl(const std::string& path) : writer(path) {}
    AtomicFileWriter writer;
    int failed = 0;
};

FileByteOutput::FileByteOutput() : ByteOutput(true) {}
FileByteOutput::~FileByteOutput() = default;

bool FileByteOutput::Open(const std::string& path, std::string* error, OutputRules rules) {
    impl_ = std::make_unique<Impl>(path);
    refusal_ = CommitRefusal::None;
    if (rules.MustBeNew)
        impl_->writer.MustBeNew();
    if (rules.RefuseLinkedFolder)
        impl_->writer.RefuseLinkedFolder();
    if (rules.Folder)
        impl_->writer.ExpectFolder(*rules.Folder);
    impl_->writer.SetCreateMode(rules.CreateMode);
    if (!impl_->writer.Open(error)) {
        impl_.reset();
        return false;
    }
    return true;
}

void FileByteOutput::Drain(std::string_view bytes) {
    if (impl_ && impl_->failed == 0 && !impl_->writer.WriteUnbuffered(bytes))
        impl_->failed = errno ? errno : EIO;
}

bool FileByteOutput::Commit(std::string* error) {
    if (!impl_) {
        SetError(error, "not open");
        return false;
    }
    Flush();
    const bool ok = CommitUnlessFailed(impl_->writer, impl_->failed, error);
    refusal_ = impl_->writer.Refusal();
    impl_.reset();
    return ok;
}

bool DeleteFileAt(const std::string& path) {
    std::error_code ec;
    return fs::remove(PathFromUtf8(path), ec) && !ec;
}

}  // namespace velorith
