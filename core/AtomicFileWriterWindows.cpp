// The Windows form of core/AtomicFileWriter.h: a temporary file with a name of its own beside
// the target, moved over it with MoveFileExW. Paths go to the wide-character API as UTF-16.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/AtomicFileWriter.h"
#include "core/ErrorText.h"
#include "core/Utf8Path.h"

namespace fs = std::filesystem;

namespace velorith {

namespace {

// The system's words for code, with the Linux build's words for the common cases.
std::string SystemText(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED:
            return std::strerror(EACCES);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::strerror(ENOSPC);
        default:
            break;
    }
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length ? Utf8FromWide(std::wstring_view(text, length))
                                 : "system error " + std::to_string(code);
    if (text)
        ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

HANDLE HandleOf(std::FILE* file) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
}

// ".NAME.tmp-XXXXXX" beside the target: six random letters, new for every writer.
std::wstring TemporaryName(const fs::path& target, std::mt19937& random) {
    static constexpr wchar_t kLetters[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring name = L"." + target.filename().native() + L".tmp-";
    for (int i = 0; i < 6; ++i)
        name += kLetters[random() % (std::size(kLetters) - 1)];
    return (target.parent_path() / name).native();
}

// True when path names a device: NUL, CON, AUX and the like, with any extension and in any
// folder, name devices here, and the system's full form of such a path is "\\.\NAME"; no
// file can take their place.
bool IsDevice(const fs::path& path) {
    wchar_t full[MAX_PATH];
    const DWORD length = ::GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH &&
           std::wstring_view(full, length).starts_with(L"\\\\.\\");
}

}  // namespace

// Windows has no link chains to keep: the path itself is replaced.
bool ResolveLinkChain(const std::string& path, std::string& target, std::string*) {
    target = path;
    return true;
}

std::optional<FolderIdentity> FolderIdentityOf(const std::string&) {
    // No inode numbers to compare: the writer pins no folder here.
    return std::nullopt;
}

AtomicFileWriter::AtomicFileWriter(std::string path, Durability durability)
    : path_(std::move(path)), durability_(durability) {}

AtomicFileWriter::~AtomicFileWriter() {
    Abandon();
}

bool AtomicFileWriter::Open(std::string* error) {
    if (path_.empty()) {
        SetError(error, "no file name");
        return false;
    }
    if (!ResolveLinkChain(path_, target_, error))
        return false;
    const fs::path target = PathFromUtf8(target_);
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        SetError(error, "is a folder");
        return false;
    }
    if (IsDevice(target)) {
        SetError(error, "is not a regular file");
        return false;
    }
    std::random_device seed;
    std::mt19937 random(seed() ^ static_cast<unsigned>(::GetCurrentProcessId()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring temp = TemporaryName(target, random);
        // CREATE_NEW: a name another writer holds is never shared, only tried again.
        const HANDLE handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
                continue;
            SetError(error, SystemText(code));
            return false;
        }
        temp_ = Utf8FromWide(temp);
        // A C stream over the handle, so that writing is the same as on Linux.
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        file_ = fd < 0 ? nullptr : ::_fdopen(fd, "wb");
        if (!file_) {
            SetError(error, std::strerror(errno));
            if (fd >= 0)
                ::_close(fd);
            else
                ::CloseHandle(handle);
            Abandon();
            return false;
        }
        return true;
    }
    SetError(error, std::strerror(EEXIST));
    return false;
}

bool AtomicFileWriter::Write(std::string_view data) {
    if (data.empty())
        return true;
    return file_ && std::fwrite(data.data(), 1, data.size(), file_) == data.size();
}

bool AtomicFileWriter::WriteUnbuffered(std::string_view data) {
    if (!file_ || std::fflush(file_) != 0)
        return false;
    const int fd = ::_fileno(file_);
    while (!data.empty()) {
        const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(data.size(), 1u << 30));
        const int n = ::_write(fd, data.data(), piece);
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AtomicFileWriter::Commit(std::string* error) {
    if (!file_) {
        SetError(error, "not open");
        return false;
    }
    refusal_ = CommitRefusal::None;
    std::string problem;
    if (std::fflush(file_) != 0)
        problem = std::strerror(errno);
    // Where Linux calls fsync: the bytes are on the disk before the file takes the name.
    else if (durability_ == Durability::Durable && !::FlushFileBuffers(HandleOf(file_)))
        problem = SystemText(::GetLastError());
    if (std::fclose(file_) != 0 && problem.empty())
        problem = std::strerror(errno);
    file_ = nullptr;
    if (!problem.empty()) {
        SetError(error, problem);
        return false;
    }
    // In one step, and through to the disk: the target is the old file or the new one, never
    // half of either.
    // A target that is to be new is not replaced by a file that appeared meanwhile.
    const DWORD replace = mustBeNew_ ? 0 : MOVEFILE_REPLACE_EXISTING;
    if (!::MoveFileExW(WideFromUtf8(temp_).c_str(), WideFromUtf8(target_).c_str(),
                       replace | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ::GetLastError();
        if (mustBeNew_ && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)) {
            refusal_ = CommitRefusal::Appeared;
            SetError(error, "already exists");
            Abandon();
            return false;
        }
        // A target another program holds open (or a read-only one) refuses the move.
        SetError(error, code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
                                code == ERROR_LOCK_VIOLATION
                            ? "the file is read-only or in use by another program"
                            : SystemText(code));
        return false;
    }
    temp_.clear();
    return true;
}

void AtomicFileWriter::Abandon() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        ::DeleteFileW(WideFromUtf8(temp_).c_str());
        temp_.clear();
    }
}

}  // namespace velorith
