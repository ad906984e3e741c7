#include "batch/FolderScan.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <set>
#include <utility>

#include "core/FileQueries.h"

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/vfs.h>
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__DragonFly__)
#include <sys/mount.h>
#include <sys/param.h>

#include <cstring>
#define VELORITH_FS_TYPE_NAME 1
#endif
#else
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "core/Utf8Path.h"
#endif

namespace velorith {

namespace {

struct HtmlFile {
    std::string Name;
    std::int64_t Size = 0;
};

// The listed entries of one folder, and where its scan has got to.
struct FolderFrame {
    std::string Folder;  // with a trailing "/"
    std::vector<std::string> Subfolders;
    std::vector<HtmlFile> Files;
    std::size_t NextSubfolder = 0;
};

enum class ListOutcome { Listed, NotAFolder, AlreadyScanned, Virtual, Unreadable };

constexpr const char* kFolderLinkReason = "is a link to a folder; not entered";
constexpr const char* kOutsideLinkReason = "is a link to a file outside the folder; passed over";

// True when resolved (a full path, empty when it could not be resolved) lies inside the folder
// root (a full path as well).
bool LiesInside(const std::string& resolved, const std::string& root) {
    if (resolved.empty() || root.empty() || resolved.size() <= root.size() ||
        !resolved.starts_with(root))
        return false;
    const char last = root.back();
    if (last == '/' || last == '\\')
        return true;  // the root of a drive or of the whole file system
    const char next = resolved[root.size()];
    return next == '/' || next == '\\';
}

// The links one folder passed over, from index first on, in the order of their names, as the
// folder's files are taken.
void SortPassedOver(std::vector<PassedOverLink>& links, std::size_t first) {
    std::sort(links.begin() + static_cast<std::ptrdiff_t>(first), links.end(),
              [](const PassedOverLink& a, const PassedOverLink& b) {
                  return FilenameLess(a.Path, b.Path);
              });
}

#ifndef _WIN32
using FolderId = std::pair<dev_t, ino_t>;

constexpr const char* kLongLinkReason = "is a link whose path is too long to follow; passed over";

// What the whole scan keeps: the folders entered, the chosen folder's full path, and the
// links passed over.
struct ScanState {
    std::set<FolderId> Scanned;
    std::string Root;
    std::vector<PassedOverLink>& PassedOver;
};

// Where the kind of a file system cannot be asked: the devices of the usual mount points of
// virtual trees. A folder of that name that is no mount point of its own is a real one.
bool OnVirtualMountDevice(dev_t device) {
    static const std::vector<dev_t> devices = [] {
        std::vector<dev_t> found;
        struct stat root {};
        if (::stat("/", &root) != 0)
            return found;
        for (const char* mount : {"/proc", "/sys", "/dev/pts", "/kern"}) {
            struct stat st {};
            if (::stat(mount, &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev != root.st_dev)
                found.push_back(st.st_dev);
        }
        return found;
    }();
    return std::find(devices.begin(), devices.end(), device) != devices.end();
}

// The open folder fd (on device) lies on a file system the kernel makes up.
bool IsVirtualFileSystem(int fd, dev_t device) {
#if defined(__linux__)
    // The file system magic numbers of the kernel's views (linux/magic.h).
    constexpr std::uint32_t kVirtualTypes[] = {
        0x00009fa0,  // proc
        0x62656572,  // sysfs
        0x00001cd1,  // devpts
        0x0027e0eb,  // cgroup
        0x63677270,  // cgroup2
        0x64626720,  // debugfs
        0x74726163,  // tracefs
        0x73636673,  // securityfs
        0x6165676c,  // pstore
        0xcafe4a11,  // bpf
        0x62656570,  // configfs
        0x65735543,  // fusectl
        0x42494e4d,  // binfmt_misc
        0xf97cff8c,  // selinuxfs
        0xde5e81e4,  // efivarfs
    };
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return OnVirtualMountDevice(device);
    // f_type is a signed word of varying width; the magic numbers are 32 bits.
    const auto type = static_cast<std::uint32_t>(fs.f_type);
    return std::find(std::begin(kVirtualTypes), std::end(kVirtualTypes), type) !=
           std::end(kVirtualTypes);
#elif defined(VELORITH_FS_TYPE_NAME)
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return OnVirtualMountDevice(device);
    for (const char* name : {"procfs", "linprocfs", "linsysfs", "devfs", "fdescfs", "kernfs"})
        if (std::strcmp(fs.f_fstypename, name) == 0)
            return true;
    return false;
#else
    (void)fd;
    return OnVirtualMountDevice(device);
#endif
}

// Lists the subfolders and HTML files of frame.Folder. Only the entries whose kind the folder
// listing does not give (links, unknown) and the HTML files (for their size) cost a stat.
ListOutcome ListEntries(FolderFrame& frame, ScanState& state, bool chosen) {
    const std::string& folder = frame.Folder;
    // Without its trailing "/", which would make the open follow a link after all.
    const std::string opened = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    // The chosen folder is taken as named; below it no link is followed, not even one put in
    // place of a subfolder since it was listed.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (chosen ? 0 : O_NOFOLLOW);
    // A folder deep enough that its path passes the system's limit is reached all the same.
    const int fd = OpenLongPath(opened, flags);
    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) ? ListOutcome::NotAFolder
                                                                       : ListOutcome::Unreadable;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return ListOutcome::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !state.Scanned.insert({st.st_dev, st.st_ino}).second) {
        ::closedir(dir);
        return ListOutcome::AlreadyScanned;
    }
    if (IsVirtualFileSystem(fd, st.st_dev)) {
        ::closedir(dir);
        return ListOutcome::Virtual;
    }
    const std::size_t passedBefore = state.PassedOver.size();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const unsigned char type = entry->d_type;
        if (type == DT_DIR) {
            frame.Subfolders.emplace_back(name);
            continue;
        }
        if (type == DT_REG && !IsHtmlFile(name))
            continue;
        if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN)
            continue;
        // The entry itself: a file swapped for a link since the listing is taken for a link.
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            frame.Subfolders.emplace_back(name);
            continue;
        }
        if (S_ISREG(st.st_mode)) {
            if (IsHtmlFile(name))
                frame.Files.push_back({std::string(name), static_cast<std::int64_t>(st.st_size)});
            continue;
        }
        // A link that points nowhere, or to a pipe or device, is passed over quietly.
        if (!S_ISLNK(st.st_mode) || ::fstatat(fd, entry->d_name, &st, 0) != 0)
            continue;
        std::string path = folder + std::string(name);
        if (S_ISDIR(st.st_mode)) {
            state.PassedOver.push_back({std::move(path), kFolderLinkReason});
            continue;
        }
        if (!S_ISREG(st.st_mode) || !IsHtmlFile(name))
            continue;
        // Where it ends cannot be told by a path past the system's limit.
        if (path.size() >= PATH_MAX) {
            state.PassedOver.push_back({std::move(path), kLongLinkReason});
            continue;
        }
        // A link to /etc/shadow must not become an output anyone may read.
        if (!LiesInside(FullyResolvedPath(path), state.Root)) {
            state.PassedOver.push_back({std::move(path), kOutsideLinkReason});
            continue;
        }
        frame.Files.push_back({std::string(name), static_cast<std::int64_t>(st.st_size)});
    }
    ::closedir(dir);
    SortPassedOver(state.PassedOver, passedBefore);
    return ListOutcome::Listed;
}
#else
using FolderId = std::wstring;

struct ScanState {
    std::set<FolderId> Scanned;
    std::string Root;
    std::vector<PassedOverLink>& PassedOver;
};

// A link, junction or other reparse point, which may lead anywhere.
bool IsReparsePoint(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The Windows form, through the wide-character API. Hidden and system entries are listed like
// any other (as dot-files are on Linux). Links and junctions (reparse points) to folders are
// not entered; a link to a file is taken only when its final path lies inside the tree.
ListOutcome ListEntries(FolderFrame& frame, ScanState& state, bool chosen) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = PathFromUtf8(frame.Folder);
    if (!chosen && IsReparsePoint(folder))
        return ListOutcome::NotAFolder;
    if (!fs::is_directory(folder, ec))
        return ListOutcome::NotAFolder;
    const std::wstring id = fs::canonical(folder, ec).native();
    if (ec)
        return ListOutcome::Unreadable;
    // The same folder may come spelled in another letter case.
    std::wstring key = id;
    ::CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    if (!state.Scanned.insert(key).second)
        return ListOutcome::AlreadyScanned;
    fs::directory_iterator it(folder, ec), end;
    if (ec)
        return ListOutcome::Unreadable;
    const std::size_t passedBefore = state.PassedOver.size();
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        const std::string name = Utf8FromPath(it->path().filename());
        std::error_code entryEc;
        const bool isFolder = it->is_directory(entryEc);
        if (!IsReparsePoint(it->path())) {
            if (isFolder)
                frame.Subfolders.push_back(name);
            else if (IsHtmlFile(name) && it->is_regular_file(entryEc))
                frame.Files.push_back({name, static_cast<std::int64_t>(it->file_size(entryEc))});
            continue;
        }
        std::string path = frame.Folder + name;
        if (isFolder) {
            state.PassedOver.push_back({std::move(path), kFolderLinkReason});
            continue;
        }
        if (!IsHtmlFile(name) || !it->is_regular_file(entryEc))
            continue;
        if (!LiesInside(FullyResolvedPath(path), state.Root)) {
            state.PassedOver.push_back({std::move(path), kOutsideLinkReason});
            continue;
        }
        frame.Files.push_back({name, static_cast<std::int64_t>(it->file_size(entryEc))});
    }
    SortPassedOver(state.PassedOver, passedBefore);
    return ListOutcome::Listed;
}
#endif

}  // namespace

bool IsVirtualFileSystemFolder(const std::string& folder) {
#ifndef _WIN32
    const int fd = OpenLongPath(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool isVirtual = ::fstat(fd, &st) == 0 && IsVirtualFileSystem(fd, st.st_dev);
    ::close(fd);
    return isVirtual;
#else
    (void)folder;
    return false;
#endif
}

FolderScanResult ScanFolder(const std::string& folder, FilesList& list, const UiStrings& strings,
                            FolderScanHost& host) {
    FolderScanResult result;
    ScanState state{
        {}, FullyResolvedPath(folder.empty() ? std::string(".") : folder), result.PassedOverLinks};
    std::vector<FolderFrame> stack;

    // One folder's own steps: count, stop test, pump, listing. True when it was listed.
    auto enter = [&](std::string path, bool chosen) {
        host.ShowListCount(ListCountText(strings, list.size()));
        if (host.StopRequested()) {
            result.Stopped = true;
            return false;
        }
        host.ProcessPendingEvents();
        FolderFrame frame;
        frame.Folder = WithTrailingSeparator(path.empty() ? std::string_view(".") : path);
        switch (ListEntries(frame, state, chosen)) {
            case ListOutcome::Listed:
                break;
            case ListOutcome::Unreadable:
                result.UnreadableFolders.push_back(std::move(path));
                return false;
            default:
                return false;
        }
        ++result.FoldersScanned;
        result.Folders.push_back(frame.Folder);
        std::sort(frame.Subfolders.begin(), frame.Subfolders.end(),
                  [](const std::string& a, const std::string& b) { return FilenameLess(a, b); });
        std::sort(frame.Files.begin(), frame.Files.end(), [](const HtmlFile& a, const HtmlFile& b) {
            return FilenameLess(a.Name, b.Name);
        });
        stack.push_back(std::move(frame));
        return true;
    };

    enter(folder, true);
    while (!stack.empty()) {
        FolderFrame& top = stack.back();
        if (top.NextSubfolder < top.Subfolders.size()) {
            // The whole subtree of a subfolder comes before the next entry of this folder.
            std::string path = top.Folder + top.Subfolders[top.NextSubfolder++];
            enter(std::move(path), false);
            continue;
        }
        for (auto& file : top.Files) {
            list.InsertRow(
                {std::move(file.Name), top.Folder, std::max<std::int64_t>(0, file.Size)});
            ++result.FilesAdded;
        }
        stack.pop_back();
    }
    return result;
}

}  // namespace velorith
