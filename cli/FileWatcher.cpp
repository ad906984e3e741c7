/*
 * Implements the portable PollingWatcher and the factory that chooses a watcher. Watch stores a
 * first listing of the folder, Wait paces calls so that a listing is taken at most once per
 * interval, and PollNow compares each new listing with the stored one and then replaces it. A
 * changed file is reported as Writing and marked Settling, and the next listing that finds it
 * unchanged reports it as Written. At least two polls therefore pass between a save and its
 * Written event. On Linux the factory returns the inotify watcher unless the environment asks for
 * polling.
 */
#include "cli/FileWatcher.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/Utf8Path.h"

namespace velorith::cli {

namespace {

namespace fs = std::filesystem;

// The polling watcher's pace where the system has no watcher of its own: quick enough that a
// save shows within half a second, slow enough that a large tree costs little.
constexpr std::chrono::milliseconds kPollInterval{250};

// Reduces a file time to a raw count of the clock's ticks; listings only compare these counts for
// equality, so the epoch and the unit do not matter.
std::int64_t TicksOf(fs::file_time_type time) {
    return static_cast<std::int64_t>(time.time_since_epoch().count());
}

}  // namespace

// An empty folder means the current one. An error opening or advancing the iterator ends the
// listing with what was gathered so far. An entry whose status, size or time cannot be read is
// left out, and so is anything that is neither a regular file nor a folder. Folders keep size and
// time at zero, so for them only the kind is compared.
PollingWatcher::Listing PollingWatcher::List(const std::string& folder) {
    Listing listing;
    std::error_code ec;
    fs::directory_iterator it(PathFromUtf8(folder.empty() ? std::string(".") : folder), ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        EntryState state;
        std::error_code entryEc;
        // A link counts as what it leads to: a save through it changes that.
        const fs::file_status status = it->status(entryEc);
        if (entryEc)
            continue;
        state.Folder = fs::is_directory(status);
        if (!state.Folder) {
            if (!fs::is_regular_file(status))
                continue;
            state.Size = static_cast<std::int64_t>(it->file_size(entryEc));
            state.Modified = TicksOf(it->last_write_time(entryEc));
            if (entryEc)
                continue;
        }
        // Keys are bare UTF-8 names, the same form as an event's Name.
        listing.emplace(Utf8FromPath(it->path().filename()), state);
    }
    return listing;
}

bool PollingWatcher::Watch(const std::string& folder, std::string* reason) {
    // A folder already watched keeps its stored listing, so watching it again brings no spurious
    // changes.
    if (folders_.contains(folder))
        return true;
    std::error_code ec;
    if (!fs::is_directory(PathFromUtf8(folder.empty() ? std::string(".") : folder), ec)) {
        if (reason)
            *reason = "is not a folder that can be watched";
        return false;
    }
    // This first listing is the baseline: entries already present raise no event at the next poll.
    folders_.emplace(folder, List(folder));
    return true;
}

void PollingWatcher::Unwatch(const std::string& folder) {
    folders_.erase(folder);
}

// When the next poll is not due, sleeps for the shorter of the time left and timeout, and returns
// nothing if the poll is still early. With a 250ms interval, a call 100ms after a poll with a 50ms
// timeout sleeps 50ms and returns empty; with a 1s timeout it sleeps 150ms and polls.
std::vector<WatchEvent> PollingWatcher::Wait(std::chrono::milliseconds timeout) {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextPoll_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextPoll_ - now);
        std::this_thread::sleep_for(std::min(left, timeout));
        if (std::chrono::steady_clock::now() < nextPoll_)
            return {};
    }
    // The next deadline is counted from now, so a late call does not bring several polls in a row.
    nextPoll_ = std::chrono::steady_clock::now() + interval_;
    return PollNow();
}

std::vector<WatchEvent> PollingWatcher::PollNow() {
    std::vector<WatchEvent> events;
    for (auto& [folder, before] : folders_) {
        Listing now = List(folder);
        for (auto& [name, state] : now) {
            const auto old = before.find(name);
            if (old == before.end()) {
                if (state.Folder) {
                    events.push_back({folder, name, WatchEventKind::FolderAppeared});
                } else {
                    state.Settling = true;
                    events.push_back({folder, name, WatchEventKind::Writing});
                }
                continue;
            }
            if (old->second.Folder != state.Folder) {
                // A file became a folder or the other way round: the one gone, the other new.
                if (state.Folder) {
                    events.push_back({folder, name, WatchEventKind::Gone});
                    events.push_back({folder, name, WatchEventKind::FolderAppeared});
                } else {
                    state.Settling = true;
                    events.push_back({folder, name, WatchEventKind::FolderGone});
                    events.push_back({folder, name, WatchEventKind::Writing});
                }
                continue;
            }
            if (state.Folder)
                continue;
            // Equality leaves out Settling. A Settling file found unchanged gives one Written; the
            // new state has Settling false, so the poll after that gives nothing.
            if (!(old->second == state)) {
                state.Settling = true;
                events.push_back({folder, name, WatchEventKind::Writing});
            } else if (old->second.Settling) {
                events.push_back({folder, name, WatchEventKind::Written});
            }
        }
        // Names only in the old listing are gone. A kind change keeps the name, so it is never
        // reported a second time here.
        for (const auto& [name, state] : before)
            if (!now.contains(name))
                events.push_back(
                    {folder, name,
                     state.Folder ? WatchEventKind::FolderGone : WatchEventKind::Gone});
        // The new listing, with Settling set on each file just seen changing, is the baseline for
        // the next poll.
        before = std::move(now);
    }
    return events;
}

std::unique_ptr<FileWatcher> MakeFileWatcher(std::string* reason) {
#ifdef __linux__
    // Only the exact value "1" selects polling; any other value, or none, keeps inotify.
    const char* polling = std::getenv("VELORITH_TEST_WATCH_POLLING");
    if (!polling || std::string(polling) != "1")
        return MakeInotifyWatcher(reason);
#else
    (void)reason;
#endif
    return std::make_unique<PollingWatcher>(kPollInterval);
}

}  // namespace velorith::cli
