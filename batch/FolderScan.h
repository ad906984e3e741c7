#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "batch/FilesList.h"
#include "core/UiStrings.h"

namespace velorith {

// How a folder scan reaches the window that started it.
class FolderScanHost {
  public:
    virtual ~FolderScanHost() = default;
    // Lets the window handle waiting input, painting and commands, then returns.
    virtual void ProcessPendingEvents() = 0;
    virtual bool StopRequested() const = 0;
    // Shows the count of listed files ("Listed Files: 12") in the status line.
    virtual void ShowListCount(const std::string& text) = 0;
};

// A link the scan did not take, and why ("is a link to a folder; not entered").
struct PassedOverLink {
    std::string Path;
    std::string Reason;
    friend bool operator==(const PassedOverLink&, const PassedOverLink&) = default;
};

// What a scan met on its way; the window shows nothing of it, the command line reports it.
struct FolderScanResult {
    std::size_t FilesAdded = 0;
    std::size_t FoldersScanned = 0;
    // The folders listed, in the order they were entered, each as its files' rows name it
    // (ending with a separator): what a watch of the tree must watch.
    std::vector<std::string> Folders;
    std::vector<std::string> UnreadableFolders;  // passed over: they could not be listed
    // Links to folders, and links with an HTML name to files outside the scanned tree (or
    // whose path is too long to tell where they end).
    std::vector<PassedOverLink> PassedOverLinks;
    bool Stopped = false;
};

// True when folder lies on a file system the kernel makes up as a view of the running system
// (proc, sysfs, devpts, cgroup, debugfs, tracefs and the like). Such trees hold no documents,
// and their links (/proc/PID/cwd, /proc/PID/root) lead back into the real tree again and again.
// False for a folder that cannot be reached, and on systems without such trees.
bool IsVirtualFileSystemFolder(const std::string& folder);

// Adds every HTML file below folder to list, the whole tree: in each folder its subfolders
// come first, then its files, each group by name ignoring letter case (FilenameLess), hidden
// entries included. Once per folder it shows the count, tests the stop flag, then pumps
// events; a stop set in the pump is seen at the next folder, and the files of the folders
// already entered are still added. The tree may belong to someone else, so a link to a folder
// is never entered, and a link to a file is listed only when what it ends at (every link
// resolved) lies inside the chosen folder; the others are noted in PassedOverLinks. A folder
// reached twice all the same (a bind mount: folders are told apart by device and inode) is
// scanned only the first time. Folders of virtual file systems (IsVirtualFileSystemFolder) are
// passed over, the chosen folder itself included. Files already listed are added again. A tree
// deeper than the system's path limit (PATH_MAX) is scanned whole as well.
FolderScanResult ScanFolder(const std::string& folder, FilesList& list, const UiStrings& strings,
                            FolderScanHost& host);

}  // namespace velorith
