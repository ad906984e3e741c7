#include "core/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace velorith {

std::string ProgramFolder(const char* argv0) {
    std::error_code ec;
    fs::path exe;
#ifdef __linux__
    exe = fs::read_symlink("/proc/self/exe", ec);
#endif
    if (exe.empty() && argv0 && *argv0)
        exe = fs::absolute(argv0, ec);
    std::string folder = exe.parent_path().string();
    if (folder.empty())
        folder = ".";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace velorith
