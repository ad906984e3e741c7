/*
 * Implements the Linux FileWatcher on one non-blocking inotify descriptor. The kernel gives one
 * watch descriptor for a folder reached under several names. byFolder_ therefore maps each name to
 * its descriptor, and byWatch_ maps each descriptor back to every name that uses it. Wait blocks
 * in poll, drains the queued events, and Translate turns each event into one WatchEvent per name
 * sharing the watch. A kernel watch is removed when its last name is forgotten, and the maps drop
 * a watch when its IN_IGNORED arrives.
 */
#ifdef __linux__

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "cli/FileWatcher.h"

namespace velorith::cli {

namespace {

// Events on entries plus the deletion or move of the watched folder itself; IN_CREATE and
// IN_MODIFY give Writing, which a later IN_CLOSE_WRITE turns into Written.
constexpr std::uint32_t kEntryEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY |
                                       IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF;

// ENOSPC from inotify_add_watch means the per-user watch limit was reached, so the message names
// the setting; any other error is described by strerror.
std::string WhyNotWatched(int error) {
    if (error == ENOSPC)
        return "cannot be watched: the system's limit of watched folders is reached "
               "(fs.inotify.max_user_watches)";
    return std::string("cannot be watched: ") + std::strerror(error);
}

class InotifyWatcher : public FileWatcher {
  public:
    explicit InotifyWatcher(int fd) : fd_(fd) {}
    // The watcher owns the descriptor and closes it here; copying is deleted so that it is closed
    // only once.
    ~InotifyWatcher() override { ::close(fd_); }
    InotifyWatcher(const InotifyWatcher&) = delete;
    InotifyWatcher& operator=(const InotifyWatcher&) = delete;

    bool Watch(const std::string& folder, std::string* reason) override {
        const std::string opened = folder.empty() ? std::string(".") : folder;
        // IN_ONLYDIR makes the kernel refuse a path that is not a folder, so no separate check is
        // needed.
        const int wd = ::inotify_add_watch(fd_, opened.c_str(), kEntryEvents | IN_ONLYDIR);
        if (wd < 0) {
            if (reason)
                *reason = WhyNotWatched(errno);
            return false;
        }
        // One folder under two names (a path swapped, "a/" and "./a/") has one watch.
        const auto known = byFolder_.find(folder);
        if (known != byFolder_.end()) {
            if (known->second == wd)
                return true;
            // This name now leads to a different folder, so its old mapping is dropped; that
            // removes the old kernel watch if no other name still uses it.
            Forget(folder);
        }
        byFolder_[folder] = wd;
        auto& names = byWatch_[wd];
        if (std::find(names.begin(), names.end(), folder) == names.end())
            names.push_back(folder);
        return true;
    }

    void Unwatch(const std::string& folder) override { Forget(folder); }

    std::vector<WatchEvent> Wait(std::chrono::milliseconds timeout) override {
        std::vector<WatchEvent> events;
        pollfd ready{fd_, POLLIN, 0};
        // Zero means the time ran out and a negative result covers an interrupted wait; both
        // return an empty list.
        if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0)
            return events;  // the time is up, or a signal came
        alignas(inotify_event) char buffer[64 * 1024];
        // The descriptor is non-blocking, so reading repeats until read returns nothing or fails;
        // every event queued at the wakeup is taken in one call.
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Each record is a fixed header followed by len bytes of name, padding included,
                // so this moves to the next record.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                Translate(*event, events);
            }
        }
        return events;
    }

  private:
    void Forget(const std::string& folder) {
        const auto it = byFolder_.find(folder);
        if (it == byFolder_.end())
            return;
        const int wd = it->second;
        byFolder_.erase(it);
        auto& names = byWatch_[wd];
        names.erase(std::remove(names.begin(), names.end(), folder), names.end());
        // The kernel watch is shared by every name in the list, so it is removed only with the
        // last one.
        if (names.empty()) {
            byWatch_.erase(wd);
            ::inotify_rm_watch(fd_, wd);
        }
    }

    void Translate(const inotify_event& event, std::vector<WatchEvent>& events) {
        const std::uint32_t mask = event.mask;
        // An overflow has no watch or name, so it is reported with an empty Folder and Name before
        // any lookup.
        if (mask & IN_Q_OVERFLOW) {
            events.push_back({{}, {}, WatchEventKind::Overflow});
            return;
        }
        const auto watch = byWatch_.find(event.wd);
        // Events can still be queued for a watch already forgotten; they are dropped.
        if (watch == byWatch_.end())
            return;
        if (mask & IN_IGNORED) {
            // The folder is gone, and its watch with it.
            for (const std::string& folder : watch->second)
                byFolder_.erase(folder);
            byWatch_.erase(watch);
            return;
        }
        // len is zero for events on the watched folder itself, which leaves the name empty.
        const std::string name = event.len ? std::string(event.name) : std::string();
        WatchEventKind kind;
        if (mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
            kind = WatchEventKind::FolderGone;
        } else if (mask & IN_ISDIR) {
            if (mask & (IN_CREATE | IN_MOVED_TO))
                kind = WatchEventKind::FolderAppeared;
            else if (mask & (IN_DELETE | IN_MOVED_FROM))
                kind = WatchEventKind::FolderGone;
            else
                return;
        } else if (mask & (IN_DELETE | IN_MOVED_FROM)) {
            kind = WatchEventKind::Gone;
        } else if (mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
            kind = WatchEventKind::Written;
        } else if (mask & IN_CREATE) {
            // A new link or hard link is whole at once; a new file is closed when written.
            struct stat st {};
            // Any name of the watch leads to the same folder, so the first is used. If lstat
            // fails, for instance because the entry is already gone, the event counts as Writing.
            const std::string path = watch->second.front() + name;
            kind = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? WatchEventKind::Written
                                                                          : WatchEventKind::Writing;
        } else if (mask & IN_MODIFY) {
            kind = WatchEventKind::Writing;
        } else {
            return;
        }
        // One event for each name under which the folder is watched, so every caller sees the
        // change under its own name.
        for (const std::string& folder : watch->second)
            events.push_back({folder, name, kind});
    }

    int fd_;
    std::map<std::string, int> byFolder_;
    std::map<int, std::vector<std::string>> byWatch_;
};

}  // namespace

std::unique_ptr<FileWatcher> MakeInotifyWatcher(std::string* reason) {
    // Non-blocking so that Wait's read loop ends once the queue is empty; close-on-exec keeps the
    // descriptor from child processes.
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        if (reason)
            *reason = std::string("the system gives no file watcher: ") + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<InotifyWatcher>(fd);
}

}  // namespace velorith::cli

#endif
