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

// What a scan met on its way; the window shows nothing of it, the command line reports it.
struct FolderScanResult {
    std::size_t FilesAdded = 0;
    std::size_t FoldersScanned = 0;
    std::vector<std::string> UnreadableFolders;  // passed over: they could not be listed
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
// already entered are still added. A folder reached twice (through a link, a link cycle, a link
// to an ancestor or a bind mount included: folders are told apart by device and inode) is
// scanned only the first time. Folders of virtual file systems (IsVirtualFileSystemFolder) are
// passed over, the chosen folder itself included. Files already listed are added again.
FolderScanResult ScanFolder(const std::string& folder, FilesList& list, const UiStrings& strings,
                            FolderScanHost& host);

}  // namespace velorith
