#include "batch/FolderScan.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <set>
#include <utility>

#include "core/FileIo.h"

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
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

#ifndef _WIN32
using FolderId = std::pair<dev_t, ino_t>;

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
ListOutcome ListEntries(FolderFrame& frame, std::set<FolderId>& scanned) {
    const std::string& folder = frame.Folder;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return (errno == ENOENT || errno == ENOTDIR) ? ListOutcome::NotAFolder
                                                     : ListOutcome::Unreadable;
    const int fd = ::dirfd(dir);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !scanned.insert({st.st_dev, st.st_ino}).second) {
        ::closedir(dir);
        return ListOutcome::AlreadyScanned;
    }
    if (IsVirtualFileSystem(fd, st.st_dev)) {
        ::closedir(dir);
        return ListOutcome::Virtual;
    }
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
        // A link is taken for what it points to; one that points nowhere is passed over.
        if (::fstatat(fd, entry->d_name, &st, 0) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            frame.Subfolders.emplace_back(name);
        else if (S_ISREG(st.st_mode) && IsHtmlFile(name))
            frame.Files.push_back({std::string(name), static_cast<std::int64_t>(st.st_size)});
    }
    ::closedir(dir);
    return ListOutcome::Listed;
}
#else
using FolderId = std::wstring;

// The Windows form, through the wide-character API. Hidden and system entries are listed like
// any other (as dot-files are on Linux); a folder reached again through a junction or link is
// recognised by its final path and scanned once.
ListOutcome ListEntries(FolderFrame& frame, std::set<FolderId>& scanned) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = PathFromUtf8(frame.Folder);
    if (!fs::is_directory(folder, ec))
        return ListOutcome::NotAFolder;
    const std::wstring id = fs::canonical(folder, ec).native();
    if (ec)
        return ListOutcome::Unreadable;
    // The same folder may come spelled in another letter case.
    std::wstring key = id;
    ::CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    if (!scanned.insert(key).second)
        return ListOutcome::AlreadyScanned;
    fs::directory_iterator it(folder, ec), end;
    if (ec)
        return ListOutcome::Unreadable;
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        const std::string name = Utf8FromPath(it->path().filename());
        std::error_code entryEc;
        if (it->is_directory(entryEc))
            frame.Subfolders.push_back(name);
        else if (IsHtmlFile(name) && it->is_regular_file(entryEc))
            frame.Files.push_back({name, static_cast<std::int64_t>(it->file_size(entryEc))});
    }
    return ListOutcome::Listed;
}
#endif

}  // namespace

bool IsVirtualFileSystemFolder(const std::string& folder) {
#ifndef _WIN32
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    std::set<FolderId> scanned;
    std::vector<FolderFrame> stack;

    // One folder's own steps: count, stop test, pump, listing. True when it was listed.
    auto enter = [&](std::string path) {
        host.ShowListCount(ListCountText(strings, list.size()));
        if (host.StopRequested()) {
            result.Stopped = true;
            return false;
        }
        host.ProcessPendingEvents();
        FolderFrame frame;
        frame.Folder = WithTrailingSeparator(path.empty() ? std::string_view(".") : path);
        switch (ListEntries(frame, scanned)) {
            case ListOutcome::Listed:
                break;
            case ListOutcome::Unreadable:
                result.UnreadableFolders.push_back(std::move(path));
                return false;
            default:
                return false;
        }
        ++result.FoldersScanned;
        std::sort(frame.Subfolders.begin(), frame.Subfolders.end(),
                  [](const std::string& a, const std::string& b) { return FilenameLess(a, b); });
        std::sort(frame.Files.begin(), frame.Files.end(), [](const HtmlFile& a, const HtmlFile& b) {
            return FilenameLess(a.Name, b.Name);
        });
        stack.push_back(std::move(frame));
        return true;
    };

    enter(folder);
    while (!stack.empty()) {
        FolderFrame& top = stack.back();
        if (top.NextSubfolder < top.Subfolders.size()) {
            // The whole subtree of a subfolder comes before the next entry of this folder.
            std::string path = top.Folder + top.Subfolders[top.NextSubfolder++];
            enter(std::move(path));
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
