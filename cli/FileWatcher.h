#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velorith::cli {

// What happened to one entry of a watched folder.
enum class WatchEventKind {
    Written,         // written and closed, moved or linked into place: its content is whole
    Writing,         // changed with no close seen yet: more may follow
    Gone,            // deleted or moved away
    FolderAppeared,  // a folder made or moved in (Name empty: the watched folder itself)
    FolderGone,      // a folder deleted or moved away (Name empty: the watched folder itself)
    Overflow,        // events were lost: anything may have changed
};

struct WatchEvent {
    std::string Folder;  // as given to Watch
    std::string Name;    // the entry inside it; empty for Overflow
    WatchEventKind Kind = WatchEventKind::Written;
    friend bool operator==(const WatchEvent&, const WatchEvent&) = default;
};

// Tells what changes in the entries of some folders (not in their subfolders' entries).
class FileWatcher {
  public:
    virtual ~FileWatcher() = default;
    // Starts watching folder (ending with a separator, or empty for the current folder); true
    // when it already was. False with the reason when the folder cannot be watched.
    virtual bool Watch(const std::string& folder, std::string* reason) = 0;
    // Stops watching folder; nothing happens when it was not watched.
    virtual void Unwatch(const std::string& folder) = 0;
    // Waits at most timeout for changes and returns them, in the order they happened; empty
    // after the timeout or when a signal cut the wait short.
    virtual std::vector<WatchEvent> Wait(std::chrono::milliseconds timeout) = 0;
};

// The system's own watcher where there is one (inotify on Linux), else a polling one. Null with
// the reason when none can be had. Tests may ask for the polling one on Linux too, through the
// environment (VELORITH_TEST_WATCH_POLLING=1).
std::unique_ptr<FileWatcher> MakeFileWatcher(std::string* reason);

#ifdef __linux__
// The inotify watcher: IN_CLOSE_WRITE, IN_MOVED_TO and a made link are Written, IN_CREATE of a
// file and IN_MODIFY are Writing. Null with the reason when inotify cannot be had.
std::unique_ptr<FileWatcher> MakeInotifyWatcher(std::string* reason);
#endif

// Lists the watched folders again every interval and compares their entries' kind, size and
// time with the last listing. A change shows as Writing, then as Written once a listing finds
// the entry as it was in the one before. Portable; the watcher where the system gives no other.
class PollingWatcher : public FileWatcher {
  public:
    explicit PollingWatcher(std::chrono::milliseconds interval) : interval_(interval) {}

    bool Watch(const std::string& folder, std::string* reason) override;
    void Unwatch(const std::string& folder) override;
    std::vector<WatchEvent> Wait(std::chrono::milliseconds timeout) override;

    // Lists every watched folder now and returns what changed since the last listing.
    std::vector<WatchEvent> PollNow();

  private:
    struct EntryState {
        bool Folder = false;
        std::int64_t Size = 0;
        std::int64_t Modified = 0;
        bool Settling = false;  // changed in the last listing; Written once it stays so
        friend bool operator==(const EntryState& a, const EntryState& b) {
            return a.Folder == b.Folder && a.Size == b.Size && a.Modified == b.Modified;
        }
    };
    using Listing = std::map<std::string, EntryState>;

    static Listing List(const std::string& folder);

    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point nextPoll_{};
    std::map<std::string, Listing> folders_;
};

}  // namespace velorith::cli
