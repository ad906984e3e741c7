/*
 * Finds the folder holding the running executable: on Linux from the /proc/self/exe link, on
 * Windows from the module's file name, and elsewhere, or when that lookup fails, from argv0 made
 * absolute. An empty result becomes ".".
 */
#include "core/ProgramFolder.h"

#include <filesystem>
#include <system_error>

#include "core/PathParts.h"
#include "core/Utf8Path.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace velorith {

std::string ProgramFolder(const char* argv0) {
    std::error_code ec;
    fs::path exe;
#ifdef __linux__
    exe = fs::read_symlink("/proc/self/exe", ec);
#elif defined(_WIN32)
    // Long paths get a buffer that grows until the whole name fits.
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            break;
        // A length equal to the buffer size means the name was cut short, so the buffer doubles,
        // 260 to 520, and the call is repeated.
        if (length < name.size()) {
            name.resize(length);
            exe = fs::path(name);
            break;
        }
        name.resize(name.size() * 2);
    }
#endif
    if (exe.empty() && argv0 && *argv0)
        exe = fs::absolute(PathFromUtf8(argv0), ec);
    // An executable path that could not be found has an empty parent, which gives ".".
    const std::string folder = Utf8FromPath(exe.parent_path());
    return WithTrailingSeparator(folder.empty() ? std::string(".") : folder);
}

}  // namespace velorith
