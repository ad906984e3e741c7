/*
 * Works out where each output goes below the output folder, finds two inputs that would write one
 * output, and makes the output folders. OutputFolderUnder gives the folder of each output, and
 * FindOutputClash checks the planned outputs before anything is written. MakeOutputFolders makes
 * dir with its parents, then walks each distinct folder below dir one name at a time through
 * MakeBelow. MakeBelow is handed an open descriptor of dir and closes it on every return.
 */
#include "cli/OutputFolders.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "core/PathParts.h"
#include "core/Utf8Path.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velorith::cli {

namespace fs = std::filesystem;

// Example: dir "out", treeRoot "site" and rowFolder "site/a/" give "out/" plus "a/", which is
// "out/a/". A rowFolder of "site/" gives "out/", and one outside the root gives "out/" too.
std::string OutputFolderUnder(const std::string& dir, const std::string& treeRoot,
                              const std::string& rowFolder) {
    std::string folder = WithTrailingSeparator(dir);
    if (treeRoot.empty())
        return folder;
    const std::string root = WithTrailingSeparator(treeRoot);
    if (rowFolder.starts_with(root))
        folder += rowFolder.substr(root.size());
    return folder;
}

OutputClash FindOutputClash(const std::vector<std::string>& inputs,
                            const std::vector<std::string>& outputs) {
    std::map<std::string, std::size_t> first;
    // Only indexes present in both vectors are compared. The first repeat in order is reported
    // with the earlier input, the later input and the later output as it was spelled.
    for (std::size_t i = 0; i < outputs.size() && i < inputs.size(); ++i) {
        // Example: "out/./a.html" and "out//a.html" both become "out/a.html" here, so they clash.
        const std::string key = Utf8FromPath(PathFromUtf8(outputs[i]).lexically_normal());
        const auto [at, fresh] = first.emplace(key, i);
        if (!fresh)
            return {inputs[at->second], inputs[i], outputs[i]};
    }
    return {};
}

namespace {

#ifndef _WIN32
// Makes and enters each name of below in turn, starting in the open folder at. Closes at.
bool MakeBelow(int at, const std::string& shown, std::string_view below, std::string& error) {
    std::string path = shown;
    std::size_t from = 0;
    while (from < below.size()) {
        std::size_t end = below.find('/', from);
        if (end == std::string_view::npos)
            end = below.size();
        const std::string name(below.substr(from, end - from));
        from = end + 1;
        // Empty names from "a//b" or from a trailing "/" are passed over, and so are "." names.
        if (name.empty() || name == ".")
            continue;
        path += name + "/";
        // An existing entry is accepted here, and openat below finds out whether it is a folder
        // that can be entered.
        if (::mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST) {
            error = path + ": the output folder cannot be made: " + std::strerror(errno);
            ::close(at);
            return false;
        }
        // O_NOFOLLOW makes a link fail to open and O_DIRECTORY makes anything but a folder fail,
        // so every step lands in a real folder.
        const int next =
            ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int why = errno;
        struct stat st {};
        // The entry is looked at only after a failed open, to name a link in the message. errno
        // was kept first because these calls can change it, and at is closed whatever happened.
        const bool link = next < 0 && ::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(st.st_mode);
        ::close(at);
        if (next < 0) {
            error = path + ": " +
                    (link             ? std::string("is a link; no outputs are written through it")
                     : why == ENOTDIR ? std::string("is not a folder")
                                      : std::string("cannot be entered: ") + std::strerror(why));
            return false;
        }
        at = next;
    }
    ::close(at);
    return true;
}
#endif

}  // namespace

bool MakeOutputFolders(const std::string& dir, const std::vector<std::string>& folders,
                       std::string& error) {
    std::error_code failed;
    fs::create_directories(PathFromUtf8(dir), failed);
    if (failed) {
        error = dir + ": the output folder cannot be made: " + failed.message();
        return false;
    }
    const std::string base = WithTrailingSeparator(dir);
    std::set<std::string> made;
    for (const std::string& folder : folders) {
        // Folders outside dir are passed over, and so are dir itself and repeats.
        if (!folder.starts_with(base) || folder.size() == base.size() ||
            !made.insert(folder).second)
            continue;
        const std::string below = folder.substr(base.size());
#ifndef _WIN32
        // Each folder is walked from a fresh descriptor of dir, because MakeBelow closes the one
        // it gets.
        const int at = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (at < 0) {
            error = dir + ": cannot be entered: " + std::strerror(errno);
            return false;
        }
        if (!MakeBelow(at, base, below, error))
            return false;
#else
        // Here each folder is made by its path in one call, without the name-by-name walk.
        fs::create_directories(PathFromUtf8(folder), failed);
        if (failed) {
            error = folder + ": the output folder cannot be made: " + failed.message();
            return false;
        }
#endif
    }
    return true;
}

}  // namespace velorith::cli
