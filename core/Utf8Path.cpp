/*
 * Converts between UTF-8 strings and filesystem paths: on Windows through UTF-16 using the system
 * conversion calls, elsewhere by passing the bytes through unchanged.
 */
#include "core/Utf8Path.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velorith {

#ifdef _WIN32

std::wstring WideFromUtf8(std::string_view utf8) {
    // Returning here means the conversion calls below are only ever made with a positive length.
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    // The first call, given no buffer, reports how many units the result needs; the second fills a
    // string of exactly that size.
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
    return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int count =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(count), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), count, nullptr, nullptr);
    return utf8;
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(WideFromUtf8(utf8));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    return Utf8FromWide(path.native());
}

#else

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    // Non-Windows paths are byte strings, so the UTF-8 bytes already are the native form.
    return std::filesystem::path(std::string(utf8));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    return path.string();
}

#endif

}  // namespace velorith
