#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velorith {

// Paths travel through the program as UTF-8 bytes. These cross to and from the system's own
// form: UTF-16 on Windows (never the ANSI code page), the bytes unchanged elsewhere.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

#ifdef _WIN32
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
#endif

}  // namespace velorith
