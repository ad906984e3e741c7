#include "batch/FolderScan.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include "core/FileIo.h"

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

enum class ListOutcome { Listed, NotAFolder, AlreadyScanned, Unreadable };

#ifndef _WIN32
using FolderId = std::pair<dev_t, ino_t>;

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
