#include "core/FileIo.h"

#include "core/AtomicFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace velorith {

namespace {

void SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

std::string ErrnoText(int code) {
    return std::strerror(code);
}

constexpr const char* kTooLarge = "is too large to hold in memory";

// The most a reader holds: half the machine's memory, so an endless or huge input ends with a
// reason instead of waking the system's out-of-memory killer.
std::size_t HoldableBytes() {
#ifndef _WIN32
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize);
#endif
    return std::numeric_limits<std::size_t>::max() / 4;
}

// Reads with readSome (which fills a span, returning the count, 0 at the end, -1 with errno
// set on failure) until the end. expected is the size to start with: one byte more tells that
// the input grew, and two more leave room for a final line break, so a caller can add one
// without moving it all.
template <typename ReadSome>
bool ReadAllInto(std::size_t expected, std::string& data, std::string* error, ReadSome readSome) {
    const std::size_t limit = HoldableBytes();
    try {
        if (expected >= limit)
            throw std::bad_alloc();
        data.reserve(expected + 3);
        data.resize(expected + 1);
        std::size_t filled = 0;
        while (true) {
            if (filled == data.size()) {
                if (data.size() >= limit)
                    throw std::bad_alloc();
                data.resize(std::min(limit, data.size() * 2 + 65536));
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

#ifndef _WIN32
bool ReadDescriptorWhole(int fd, std::size_t expected, std::string& data, std::string* error) {
    return ReadAllInto(expected, data, error,
                       [fd](char* at, std::size_t size) -> long { return ::read(fd, at, size); });
}
#else
bool ReadStreamWhole(std::FILE* file, std::size_t expected, std::string& data, std::string* error) {
    return ReadAllInto(expected, data, error, [file](char* at, std::size_t size) -> long {
        const std::size_t got = std::fread(at, 1, size, file);
        return got == 0 && std::ferror(file) ? -1 : static_cast<long>(got);
    });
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

bool IsExistingFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool IsExistingFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path.empty() ? std::string(".") : path, ec);
}

bool IsExistingEntry(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

std::int64_t FileSizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

bool ReadFileWhole(const std::string& path, std::string& data, std::string* error) {
    data.clear();
#ifndef _WIN32
    // Opened without waiting, so a pipe with no writer cannot block; only then is it refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        SetError(error, "is a folder");
        return false;
    }
    if (!fs::is_regular_file(path, ec)) {
        SetError(error, "is not a regular file");
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    const bool ok =
        ReadStreamWhole(file, static_cast<std::size_t>(fs::file_size(path, ec)), data, error);
    std::fclose(file);
    return ok;
#endif
}

bool ReadStandardInput(std::string& data, std::string* error) {
    data.clear();
#ifndef _WIN32
    return ReadDescriptorWhole(STDIN_FILENO, 0, data, error);
#else
    return ReadStreamWhole(stdin, 0, data, error);
#endif
}

bool ReadFileBuffer(const std::string& path, FileBuffer& buffer, std::string* error) {
    buffer = {};
    auto text = std::make_shared<std::string>();
    if (!ReadFileWhole(path, *text, error))
        return false;
    buffer.Text = std::move(text);
    return true;
}

void AppendBufferLines(const FileBuffer& buffer, LineList& lines) {
    if (buffer.Text)
        lines.AppendSplitText(buffer.Text);
}

bool ReadLinesFile(const std::string& path, LineList& lines, std::string* error) {
    FileBuffer buffer;
    if (!ReadFileBuffer(path, buffer, error))
        return false;
    AppendBufferLines(buffer, lines);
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

FileByteSource::~FileByteSource() {
#ifndef _WIN32
    if (fd_ >= 0)
        ::close(fd_);
#endif
    if (file_)
        std::fclose(file_);
}

int FileByteSource::Open(const std::string& path) {
#ifndef _WIN32
    // Not blocking, so that opening a pipe by name does not wait for a writer.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return errno;
    regular_ = S_ISREG(st.st_mode);
    folder_ = S_ISDIR(st.st_mode);
    size_ = regular_ ? static_cast<std::int64_t>(st.st_size) : -1;
    return 0;
#else
    std::error_code ec;
    regular_ = fs::is_regular_file(path, ec);
    folder_ = fs::is_directory(path, ec);
    size_ = FileSizeOf(path);
    if (!regular_)
        return folder_ ? 0 : ENOENT;
    file_ = std::fopen(path.c_str(), "rb");
    return file_ ? 0 : errno;
#endif
}

std::ptrdiff_t FileByteSource::Read(char* at, std::size_t room) {
#ifndef _WIN32
    if (ended_ || fd_ < 0)
        return 0;
    while (true) {
        const ssize_t n = ::read(fd_, at, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = errno;
            return -1;
        }
        read_ += n;
        // A short read of a regular file is its end once the known size is in.
        if (n == 0 || (regular_ && static_cast<std::size_t>(n) < room && read_ >= size_))
            ended_ = true;
        return n;
    }
#else
    if (!file_)
        return 0;
    const std::size_t n = std::fread(at, 1, room, file_);
    if (n == 0 && std::ferror(file_)) {
        error_ = errno;
        return -1;
    }
    return static_cast<std::ptrdiff_t>(n);
#endif
}

class FileByteOutput::Impl {
  public:
    explicit Impl(const std::string& path) : writer(path) {}
    AtomicFileWriter writer;
    int failed = 0;
};

FileByteOutput::FileByteOutput() : ByteOutput(true) {}
FileByteOutput::~FileByteOutput() = default;

bool FileByteOutput::Open(const std::string& path, std::string* error) {
    impl_ = std::make_unique<Impl>(path);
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
    impl_.reset();
    return ok;
}

bool DeleteFileAt(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

}  // namespace velorith
