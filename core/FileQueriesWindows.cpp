// The Windows form of core/FileQueries.h: std::filesystem over the wide-character names, and the
// system's own answers where it says too little.
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "core/FileQueries.h"
#include "core/Utf8Path.h"
#include "core/WindowsErrors.h"

namespace fs = std::filesystem;

namespace velorith {

bool FileIdOf(const std::string& path, FileId& identity) {
    if (path.empty())
        return false;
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
}

bool IsExistingFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(PathFromUtf8(path), ec);
}

bool IsExistingFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(PathFromUtf8(path.empty() ? std::string(".") : path), ec);
}

bool IsExistingEntry(const std::string& path) {
    // std::filesystem calls devices (NUL) and pipes missing; the attributes say more: only a
    // name that is not found is missing, any other refusal comes from something that is there.
    if (path.empty())
        return false;
    if (::GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    return ErrnoFromSystem(::GetLastError()) != ENOENT;
}

std::int64_t FileSizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(PathFromUtf8(path), ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

std::optional<std::int64_t> ModifiedTimeOf(const std::string& path) {
    std::error_code ec;
    const auto time = fs::last_write_time(PathFromUtf8(path), ec);
    if (ec)
        return std::nullopt;
    return static_cast<std::int64_t>(time.time_since_epoch().count());
}

bool IsSymbolicLink(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_symlink(fs::symlink_status(PathFromUtf8(path), ec));
}

std::string FullyResolvedPath(const std::string& path) {
    if (path.empty())
        return {};
    std::error_code ec;
    const fs::path resolved = fs::canonical(PathFromUtf8(path), ec);
    return ec ? std::string() : Utf8FromPath(resolved);
}

}  // namespace velorith
