#include "core/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

// Follows a link at path so that the replace writes the file it points to, not over the link.
std::string ResolveWriteTarget(const std::string& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        fs::path target = fs::read_symlink(path, ec);
        if (!ec) {
            if (target.is_relative())
                target = fs::path(path).parent_path() / target;
            return target.string();
        }
    }
    return path;
}

// Streams pieces into a temporary file beside the target, then renames it into place.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(const std::string& path) : target_(ResolveWriteTarget(path)) {}
    ~AtomicFileWriter() { Abandon(); }

    bool Open(std::string* error) {
        if (target_.empty()) {
            SetError(error, "no file name");
            return false;
        }
        if (IsExistingFolder(target_)) {
            SetError(error, "is a folder");
            return false;
        }
#ifndef _WIN32
        const fs::path target(target_);
        std::string pattern =
            (target.has_parent_path() ? target.parent_path().string() + "/" : "") + "." +
            target.filename().string() + ".tmp-XXXXXX";
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0) {
            SetError(error, ErrnoText(errno));
            return false;
        }
        temp_ = pattern;
        // Keep the mode of a file we replace; a new file gets the usual mode under the umask.
        struct stat st {};
        mode_t mode;
        if (::stat(target_.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd_, mode);
        file_ = ::fdopen(fd_, "wb");
        if (!file_) {
            SetError(error, ErrnoText(errno));
            return false;
        }
#else
        temp_ = target_ + ".tmp-velorith";
        file_ = std::fopen(temp_.c_str(), "wb");
        if (!file_) {
            SetError(error, ErrnoText(errno));
            return false;
        }
#endif
        return true;
    }

    bool Write(std::string_view data) {
        if (data.empty())
            return true;
        return std::fwrite(data.data(), 1, data.size(), file_) == data.size();
    }

    // Writes past the stdio buffer, straight to the file (nothing may be buffered there).
    bool WriteUnbuffered(std::string_view data) {
#ifndef _WIN32
        while (!data.empty()) {
            const ssize_t n = ::write(fd_, data.data(), data.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
#else
        return Write(data);
#endif
    }

    // durable: the bytes reach the disk before the rename, so even a power cut leaves either
    // the old file or the new one. Conversion outputs skip it (they can be made again, and a
    // batch of thousands of files would wait on the disk for each).
    bool Commit(std::string* error, bool durable = true) {
        bool ok = std::fflush(file_) == 0;
        int code = ok ? 0 : errno;
#ifndef _WIN32
        if (ok && durable && ::fsync(::fileno(file_)) != 0) {
            ok = false;
            code = errno;
        }
#endif
        if (std::fclose(file_) != 0 && ok) {
            ok = false;
            code = errno;
        }
        file_ = nullptr;
        fd_ = -1;
        if (!ok) {
            SetError(error, ErrnoText(code));
            return false;
        }
        std::error_code ec;
        fs::rename(temp_, target_, ec);
        if (ec) {
            SetError(error, ec.message());
            return false;
        }
        temp_.clear();
        return true;
    }

    void Abandon() {
        if (file_) {
            std::fclose(file_);
            file_ = nullptr;
        }
        if (!temp_.empty()) {
            std::remove(temp_.c_str());
            temp_.clear();
        }
    }

  private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::FILE* file_ = nullptr;
};

}  // namespace

bool IsExistingFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool IsExistingFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path.empty() ? std::string(".") : path, ec);
}

std::int64_t FileSizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

bool ReadFileWhole(const std::string& path, std::string& data, std::string* error) {
    data.clear();
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        SetError(error, "is a folder");
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        SetError(error, ErrnoText(errno));
        return false;
    }
    // Read straight into the text. One byte more than the size tells that the file grew; two
    // more leave room for a final line break, so a caller can add one without moving it all.
    const auto size = fs::file_size(path, ec);
    const std::size_t expected = ec ? 0 : static_cast<std::size_t>(size);
    data.reserve(expected + 3);
    data.resize(expected + 1);
    std::size_t filled = 0;
    bool ok = true;
    while (true) {
        if (filled == data.size())
            data.resize(data.size() * 2 + 65536);
        const std::size_t got = std::fread(data.data() + filled, 1, data.size() - filled, file);
        filled += got;
        if (got == 0) {
            if (std::ferror(file)) {
                ok = false;
                SetError(error, ErrnoText(errno));
            }
            break;
        }
    }
    std::fclose(file);
    data.resize(ok ? filled : 0);
    return ok;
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

bool WriteFileWhole(const std::string& path, std::string_view data, std::string* error) {
    AtomicFileWriter writer(path);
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
    explicit Impl(const std::string& path) : writer(path) {}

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

bool LinesFileWriter::Open(const std::string& path, std::string* error) {
    impl_ = std::make_unique<Impl>(path);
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
    bool ok = impl_->failed == 0;
    if (!ok) {
        SetError(error, ErrnoText(impl_->failed));
    } else {
        ok = impl_->writer.Commit(error, false);
    }
    impl_.reset();
    return ok;
}

bool WriteLinesFile(const std::string& path, const LineList& lines, std::string* error) {
    LinesFileWriter writer;
    if (!writer.Open(path, error))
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
    bool ok = impl_->failed == 0;
    if (!ok) {
        SetError(error, ErrnoText(impl_->failed));
    } else {
        ok = impl_->writer.Commit(error, false);
    }
    impl_.reset();
    return ok;
}

bool DeleteFileAt(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

}  // namespace velorith
