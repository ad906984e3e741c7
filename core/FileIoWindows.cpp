// The Windows form of core/FileIo.h: every call goes through the wide-character API with the
// UTF-8 path turned into UTF-16, so no name depends on the ANSI code page.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/FileIo.h"
#include "core/Utf8Path.h"

namespace fs = std::filesystem;

namespace velorith {

namespace {

// The message is dropped when error is null, so every caller here may pass nullptr and still get a
// plain false.
void SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

// The same words as the Linux build for the common cases, so messages read alike everywhere.
std::string SystemErrorText(DWORD code) {
    // Not-found, missing-folder and bad-name codes share one message; sharing and lock violations
    // share another.
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return "No such file or directory";
        case ERROR_ACCESS_DENIED:
            return "Permission denied";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "in use by another program";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "No space left on device";
        default:
            break;
    }
    // Any code not listed gets the system's own text for it through std::system_category.
    return std::system_category().message(static_cast<int>(code));
}

std::wstring Wide(const std::string& path) {
    return WideFromUtf8(path);
}

// A path whose attributes cannot be read counts as no folder, so the caller goes on and the open
// that follows reports the real reason.
bool IsFolderAt(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// WriteFile takes at most a DWORD's worth at once.
bool WriteAll(HANDLE file, std::string_view data) {
    while (!data.empty()) {
        // Each call asks for at most 1 GiB (1u << 30), below a DWORD's limit: a 3 GiB view takes
        // three calls, or more when WriteFile writes less than asked.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        DWORD written = 0;
        // A call that succeeds yet writes nothing counts as a failure, so the loop can never spin
        // without progress.
        if (!::WriteFile(file, data.data(), chunk, &written, nullptr) || written == 0)
            return false;
        data.remove_prefix(written);
    }
    return true;
}

// Streams pieces into a temporary file beside the target, then moves it over the target in one
// step. The temporary name is new for every writer, so two runs never share one.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(const std::string& path) : target_(Wide(path)) {}
    ~AtomicFileWriter() { Abandon(); }

    bool Open(std::string* error) {
        if (target_.empty()) {
            SetError(error, "no file name");
            return false;
        }
        if (IsFolderAt(target_)) {
            SetError(error, "is a folder");
            return false;
        }
        const fs::path target(target_);
        // For C:\out\a.txt the stem is C:\out\.a.txt.tmp- followed by a number below 10^12; the
        // temporary file sits in the target's own folder, so the move in Commit stays on one
        // volume.
        const std::wstring stem =
            (target.has_parent_path() ? target.parent_path().native() + L"\\" : L"") + L"." +
            target.filename().native() + L".tmp-";
        std::random_device seed;
        // The random device is mixed with the process id in the high 32 bits, so two processes
        // started together still draw different names.
        std::mt19937_64 random(seed() ^
                               (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32));
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::wstring candidate = stem + std::to_wstring(random() % 1000000000000ULL);
            // CREATE_NEW fails when the name exists, so an existing file is never opened or
            // truncated; share mode 0 keeps other programs out while it is written.
            file_ = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file_ != INVALID_HANDLE_VALUE) {
                temp_ = std::move(candidate);
                return true;
            }
            const DWORD code = ::GetLastError();
            // Only a name clash tries another name; any other failure ends at once with its
            // reason, and 100 clashes in a row end with "no free temporary name".
            if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
                SetError(error, SystemErrorText(code));
                return false;
            }
        }
        SetError(error, "no free temporary name");
        return false;
    }

    bool Write(std::string_view data) {
        if (WriteAll(file_, data))
            return true;
        // Kept because the caller turns it into a message later, after other calls may have
        // changed GetLastError.
        lastError_ = ::GetLastError();
        return false;
    }
    DWORD LastError() const { return lastError_; }

    // durable: the bytes reach the disk before the move, as the Linux build's fsync.
    bool Commit(std::string* error, bool durable = true) {
        // Needs a successful Open. When the flush fails the handle and temp_ stay set, so the
        // destructor's Abandon closes and deletes the temporary file.
        if (durable && !::FlushFileBuffers(file_)) {
            SetError(error, SystemErrorText(::GetLastError()));
            return false;
        }
        ::CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
        // MOVEFILE_REPLACE_EXISTING lets the move overwrite the target; MOVEFILE_WRITE_THROUGH
        // returns only once the move is done on disk. On failure temp_ is kept, so Abandon removes
        // the temporary file.
        if (!::MoveFileExW(temp_.c_str(), target_.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD code = ::GetLastError();
            // A target another program holds open refuses the move; the old file stays whole.
            SetError(error, code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION
                                ? "cannot replace the file: it is read-only or in use by "
                                  "another program"
                                : SystemErrorText(code));
            return false;
        }
        // Cleared so that Abandon does not try to delete a name that no longer exists after the
        // move.
        temp_.clear();
        return true;
    }

    // Both handle and name are reset, so a second call does nothing more.
    void Abandon() {
        if (file_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file_);
            file_ = INVALID_HANDLE_VALUE;
        }
        if (!temp_.empty()) {
            ::DeleteFileW(temp_.c_str());
            temp_.clear();
        }
    }

  private:
    std::wstring target_;
    std::wstring temp_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    DWORD lastError_ = 0;
};

}  // namespace

bool IsExistingFile(const std::string& path) {
    std::error_code ec;
    // An empty path is refused outright rather than handed to the file system.
    return !path.empty() && fs::is_regular_file(PathFromUtf8(path), ec);
}

bool IsExistingFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path.empty() ? fs::path(L".") : PathFromUtf8(path), ec);
}

std::int64_t FileSizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(PathFromUtf8(path), ec);
    // Any error gives -1, so an empty file (0) and an unreadable one differ.
    return ec ? -1 : static_cast<std::int64_t>(size);
}

bool ReadFileWhole(const std::string& path, std::string& data, std::string* error) {
    data.clear();
    const std::wstring wide = Wide(path);
    // Checked before the open, because CreateFileW on a folder without backup semantics fails with
    // a less telling "access denied".
    if (IsFolderAt(wide)) {
        SetError(error, "is a folder");
        return false;
    }
    // Full sharing lets other programs keep reading, writing or deleting the file while it is
    // read.
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        SetError(error, SystemErrorText(::GetLastError()));
        return false;
    }
    // Devices (CON, NUL, pipes) are no files to read whole; a console would wait for typing.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        SetError(error, "not a regular file");
        return false;
    }
    LARGE_INTEGER size{};
    // When the size cannot be queried, expected is 0 and the loop grows the buffer as data
    // arrives.
    const std::size_t expected =
        ::GetFileSizeEx(file, &size) ? static_cast<std::size_t>(size.QuadPart) : 0;
    // As on Linux: one byte more tells that the file grew, two more leave room for a line break.
    data.reserve(expected + 3);
    // A 1000-byte file gets 1001 bytes: the first read fills 1000, the next finds 1 byte of room
    // and gets 0, so filled ends at 1000.
    data.resize(expected + 1);
    std::size_t filled = 0;
    bool ok = true;
    while (true) {
        if (filled == data.size())
            data.resize(data.size() * 2 + 65536);
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(data.size() - filled, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file, data.data() + filled, chunk, &got, nullptr)) {
            ok = false;
            SetError(error, SystemErrorText(::GetLastError()));
            break;
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::CloseHandle(file);
    // On failure data is emptied, so a caller never sees part of a file.
    data.resize(ok ? filled : 0);
    return ok;
}

bool ReadFileBuffer(const std::string& path, FileBuffer& buffer, std::string* error) {
    // Reset first, so a failed read leaves the buffer without text.
    buffer = {};
    auto text = std::make_shared<std::string>();
    if (!ReadFileWhole(path, *text, error))
        return false;
    buffer.Text = std::move(text);
    return true;
}

void AppendBufferLines(const FileBuffer& buffer, LineList& lines) {
    // A buffer without text adds no lines.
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
    // Any return before Commit succeeds lets the writer's destructor remove the temporary file,
    // leaving path as it was.
    AtomicFileWriter writer(path);
    if (!writer.Open(error))
        return false;
    if (!writer.Write(data)) {
        SetError(error, SystemErrorText(writer.LastError()));
        return false;
    }
    return writer.Commit(error);
}

class LinesFileWriter::Impl {
  public:
    explicit Impl(const std::string& path) : writer(path) {}

    // Many short lines are gathered so that they cost few writes.
    void Flush() {
        // After the first failed write later flushes only drop their bytes, so the error Commit
        // reports through LastError is that first one.
        if (!failed && !writer.Write(buffer))
            failed = true;
        buffer.clear();
    }

    AtomicFileWriter writer;
    std::string buffer;
    bool failed = false;
};

namespace {
// Lines gather in memory until 1 MiB, then go out in one write.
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
    // The extra 4 KiB lets the line that crosses the threshold usually fit without the buffer
    // growing.
    impl_->buffer.reserve(kFlushAt + 4096);
    return true;
}

void LinesFileWriter::AppendLine(std::string_view a, std::string_view b, std::string_view c) {
    // Lines given without a successful Open are dropped.
    if (!impl_)
        return;
    std::string& buffer = impl_->buffer;
    // AppendLine("ab", "c") adds "abc\r\n"; empty parts add nothing.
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
    bool ok = !impl_->failed;
    if (!ok)
        SetError(error, SystemErrorText(impl_->writer.LastError()));
    else
        ok = impl_->writer.Commit(error, false);
    // The writer goes either way; after a failure its destructor deletes the temporary file, and a
    // later Commit fails with "not open".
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

bool DeleteFileAt(const std::string& path) {
    // DeleteFileW returns nonzero on success.
    return ::DeleteFileW(Wide(path).c_str()) != 0;
}

}  // namespace velorith

#endif  // _WIN32
