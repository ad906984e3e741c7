/*
 * Keeps converting inputs as they change. Start watches every folder of each folder INPUT, the
 * folders of the file inputs and the template. FirstRun then converts everything, and each Turn
 * waits for events. Events go into SettleQueue under the path to convert and come out only after
 * that path has been quiet for a while. The settled paths, rescans and lost events then decide
 * which inputs are converted. seen_ holds the stamp of each input when last looked at. converted_
 * holds the inputs written at least once, and ownOutputs_ holds the stamps of outputs the watch
 * wrote.
 */
#include "cli/WatchMode.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "batch/FilesList.h"
#include "batch/FolderScan.h"
#include "cli/CliCommon.h"
#include "core/PathParts.h"
#include "core/UiStrings.h"

namespace velorith::cli {

namespace {

// A folder event is queued under its path with a separator at the end, which no file has.
bool IsFolderKey(const std::string& key) {
    return !key.empty() && (key.back() == '/' || key.back() == '\\');
}

// The scan of a watched tree: no status line, no pump; a stop ends it.
class QuietScanHost : public FolderScanHost {
  public:
    explicit QuietScanHost(const WatchConverter& converter) : converter_(converter) {}
    void ProcessPendingEvents() override {}
    bool StopRequested() const override { return converter_.StopRequested(); }
    void ShowListCount(const std::string&) override {}

  private:
    const WatchConverter& converter_;
};

}  // namespace

// A later event for the same path replaces the earlier one, so each new save starts that path's
// wait afresh.
void SettleQueue::Note(const std::string& path, bool writing, WatchClock::time_point now) {
    pending_[path] = {now, writing};
}

// Every entry whose settle time has come is removed and returned; the rest keep waiting.
std::vector<std::string> SettleQueue::TakeSettled(WatchClock::time_point now) {
    std::vector<std::string> settled;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (SettlesAt(it->second) <= now) {
            settled.push_back(it->first);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    return settled;
}

// Gives the earliest settle time of all pending paths, or none when nothing is waiting.
std::optional<WatchClock::time_point> SettleQueue::NextSettle() const {
    std::optional<WatchClock::time_point> next;
    for (const auto& [path, pending] : pending_)
        if (!next || SettlesAt(pending) < *next)
            next = SettlesAt(pending);
    return next;
}

// There is no stamp when FileIdOf fails, as for a file that is gone.
std::optional<FileStamp> StampOf(const std::string& path) {
    FileStamp stamp;
    if (!FileIdOf(path, stamp.Id))
        return std::nullopt;
    stamp.Size = FileSizeOf(path);
    stamp.Modified = ModifiedTimeOf(path);
    return stamp;
}

WatchSession::WatchSession(WatchSetup setup, WatchConverter& converter, FileWatcher& watcher)
    : setup_(std::move(setup)),
      converter_(converter),
      watcher_(watcher),
      queue_(setup_.Settle, setup_.WritingQuiet) {}

void WatchSession::WatchFolder(const std::string& folder) {
    if (watched_.contains(folder))
        return;
    std::string reason;
    // A folder that failed to be watched is not recorded, so a later call tries again.
    if (!watcher_.Watch(folder, &reason)) {
        PrintError((folder.empty() ? std::string(".") : folder) + ": " + reason);
        return;
    }
    watched_.insert(folder);
}

void WatchSession::WatchByName(const std::string& path, const std::string& logical,
                               bool isTemplate) {
    const std::string folder(FolderPart(path));
    // Events are matched by file name within the folder, and logical is the path queued for them.
    named_[folder].push_back({std::string(FileNamePart(path)), logical, isTemplate});
    WatchFolder(folder);
    // A save through a link changes the file it ends at, which may live elsewhere.
    if (path == logical && IsSymbolicLink(path)) {
        const std::string target = FullyResolvedPath(path);
        // The target is registered with the link's path as logical, so a save there queues the
        // link. Because path then differs from logical, the recursion stops there.
        if (!target.empty() && target != path)
            WatchByName(target, logical, isTemplate);
    }
}

bool WatchSession::Start() {
    for (const std::string& input : setup_.Inputs) {
        if (IsExistingFolder(input)) {
            // A folder INPUT becomes a tree, scanned with no fresh set so the stamps of its files
            // are recorded as seen.
            trees_.push_back({input, {}, {}, false});
            Rescan(trees_.back(), nullptr);
        } else if (fileInputs_.insert(input).second) {
            WatchByName(input, input, false);
        }
    }
    for (const std::string& input : fileInputs_)
        seen_[input] = StampOf(input);
    // The template alone is nothing to watch for.
    if (watched_.empty()) {
        if (!converter_.StopRequested())
            PrintError("no INPUT can be watched");
        return false;
    }
    if (!setup_.TemplateFile.empty())
        WatchByName(setup_.TemplateFile, setup_.TemplateFile, true);
    return true;
}

void WatchSession::Rescan(Tree& tree, std::set<std::string>* fresh) {
    FilesList list;
    QuietScanHost host(converter_);
    const FolderScanResult scan = ScanFolder(tree.Root, list, UiStrings(), host);
    // A stopped scan leaves the tree as it was, with its Rescan flag still set.
    if (scan.Stopped)
        return;
    tree.Rescan = false;
    const std::set<std::string> folders(scan.Folders.begin(), scan.Folders.end());
    std::set<std::string> newFolders;
    for (const std::string& folder : folders) {
        if (!tree.Folders.contains(folder)) {
            // A folder new to this tree is watched and remembered, so files found in it are
            // treated as new.
            newFolders.insert(folder);
            WatchFolder(folder);
            continue;
        }
        // Asked again: a folder made anew under a known name needs a watch of its own.
        if (!watcher_.Watch(folder, nullptr))
            watched_.erase(folder);
    }
    // Folders gone from the listing lose their watch, unless a named file still needs it or
    // another tree lists it.
    for (const std::string& folder : tree.Folders) {
        if (folders.contains(folder) || named_.contains(folder))
            continue;
        const bool elsewhere = std::any_of(trees_.begin(), trees_.end(), [&](const Tree& other) {
            return &other != &tree && other.Folders.contains(folder);
        });
        if (!elsewhere) {
            watcher_.Unwatch(folder);
            watched_.erase(folder);
        }
    }
    // This is reported once, because after it the tree's folder set is empty.
    if (folders.empty() && !tree.Folders.empty())
        PrintError(tree.Root + ": cannot be listed any more; its tree is no longer watched");
    tree.Folders = folders;
    tree.Files.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const FileRow& row = list.Row(i);
        std::string path = row.InputPath();
        // As the first run finds it; a file found later is new until it is converted.
        if (!fresh)
            seen_[path] = StampOf(path);
        // Made before the watch of its folder began: no event told about it.
        if (fresh && newFolders.contains(row.Path))
            fresh->insert(path);
        tree.Files.insert(std::move(path));
    }
}

void WatchSession::Note(const WatchEvent& event, WatchClock::time_point now) {
    // An overflow means events were lost, so the next Turn compares every input against its stamp.
    if (event.Kind == WatchEventKind::Overflow) {
        overflow_ = true;
        return;
    }
    const bool folderEvent =
        event.Kind == WatchEventKind::FolderAppeared || event.Kind == WatchEventKind::FolderGone;
    const std::string path = event.Folder + event.Name;
    // A named file that is deleted, or that gets a folder event under its name, drops its pending
    // conversion. Any other event queues it under its logical path, flagged when it is a writing
    // event.
    if (const auto named = named_.find(event.Folder); named != named_.end()) {
        for (const NamedEntry& entry : named->second) {
            if (entry.Name != event.Name)
                continue;
            if (folderEvent || event.Kind == WatchEventKind::Gone)
                queue_.Drop(entry.Path);
            else
                queue_.Note(entry.Path, event.Kind == WatchEventKind::Writing, now);
        }
    }
    for (Tree& tree : trees_) {
        if (!tree.Folders.contains(event.Folder))
            continue;
        // A folder event marks the tree for a rescan and queues a folder key, so the rescan waits
        // until the folder has been quiet too. An empty name stands for the watched folder itself.
        if (folderEvent) {
            tree.Rescan = true;
            queue_.Note(event.Name.empty() ? event.Folder : WithTrailingSeparator(path), false,
                        now);
        } else if (IsHtmlFile(event.Name)) {
            if (event.Kind == WatchEventKind::Gone)
                queue_.Drop(path);
            else
                queue_.Note(path, event.Kind == WatchEventKind::Writing, now);
        }
    }
}

bool WatchSession::IsListedInput(const std::string& path) const {
    return fileInputs_.contains(path) ||
           std::any_of(trees_.begin(), trees_.end(),
                       [&](const Tree& tree) { return tree.Files.contains(path); });
}

bool WatchSession::IsOwnOutput(const std::string& path) const {
    const auto own = ownOutputs_.find(path);
    // A file the watch wrote counts as its own only while its stamp is unchanged; once it is saved
    // by someone else, it is an input again.
    return own != ownOutputs_.end() && StampOf(path) == own->second;
}

void WatchSession::FirstRun() {
    WatchRound round;
    round.First = true;
    converter_.Convert(round);
    // What the first run wrote goes into converted_, so later conversions of those inputs go into
    // Replace rounds.
    Record(round);
}

void WatchSession::Record(const WatchRound& round) {
    for (const auto& [input, output] : round.Written) {
        converted_.insert(input);
        if (const std::optional<FileStamp> stamp = StampOf(output))
            ownOutputs_[output] = *stamp;
    }
}

void WatchSession::Convert(std::set<std::string> inputs) {
    // Deleted meanwhile: its output stays, and there is nothing to convert.
    std::erase_if(inputs, [&](const std::string& input) {
        // The watch's own unchanged outputs are dropped as well, so writing an output inside a
        // watched tree does not start another conversion.
        return !IsExistingFile(input) || IsOwnOutput(input);
    });
    if (inputs.empty())
        return;
    WatchRound replace;
    replace.Replace = true;
    WatchRound fresh;
    for (const std::string& input : inputs) {
        seen_[input] = StampOf(input);
        (converted_.contains(input) ? replace : fresh).Inputs.insert(input);
    }
    // Inputs converted before go into the Replace round, and the rest into a plain one. A stop
    // between the two skips the second.
    for (WatchRound* round : {&replace, &fresh}) {
        if (round->Inputs.empty() || converter_.StopRequested())
            continue;
        converter_.Convert(*round);
        Record(*round);
    }
}

void WatchSession::Turn(std::chrono::milliseconds wait) {
    const std::vector<WatchEvent> events = watcher_.Wait(wait);
    const WatchClock::time_point now = WatchClock::now();
    for (const WatchEvent& event : events)
        Note(event, now);
    const std::vector<std::string> settled = queue_.TakeSettled(now);
    // Nothing has settled and no events were lost, so there is nothing to do this turn.
    if (settled.empty() && !overflow_)
        return;

    bool all = false;
    if (!setup_.TemplateFile.empty() &&
        std::find(settled.begin(), settled.end(), setup_.TemplateFile) != settled.end()) {
        bool outputsMoved = false;
        // When the reload fails, all stays false and only the other settled paths are converted.
        if (converter_.ReloadTemplate(outputsMoved)) {
            all = true;
            // Outputs under the new names are not the watch's own yet.
            if (outputsMoved)
                converted_.clear();
            if (!setup_.Quiet)
                PrintError(setup_.TemplateFile + ": changed; converting every input again");
        }
    }
    // The flag is cleared here, so a batch of lost events leads to only one full look.
    const bool overflow = std::exchange(overflow_, false);
    if (overflow && !setup_.Quiet)
        PrintError("too many changes at once; looking at every input again");

    std::set<std::string> changed;
    std::set<const Tree*> listedAgain;
    // Each tree is listed at most once per turn, however many paths ask for it.
    auto rescan = [&](Tree& tree) {
        if (listedAgain.insert(&tree).second)
            Rescan(tree, &changed);
    };
    for (Tree& tree : trees_)
        if (tree.Rescan || overflow || all)
            rescan(tree);
    for (const std::string& path : settled) {
        // Folder keys and the template were already handled by the rescans and the reload above.
        if (IsFolderKey(path) || path == setup_.TemplateFile)
            continue;
        if (!IsListedInput(path)) {
            // A new file: listed once its tree is listed again, by the scan's own rules.
            for (Tree& tree : trees_)
                if (tree.Folders.contains(std::string(FolderPart(path))))
                    rescan(tree);
            if (!IsListedInput(path))
                continue;
        }
        changed.insert(path);
    }
    if (all || overflow) {
        std::set<std::string> every(fileInputs_.begin(), fileInputs_.end());
        for (const Tree& tree : trees_)
            every.insert(tree.Files.begin(), tree.Files.end());
        for (const std::string& input : every) {
            // After lost events only what differs from when it was last seen.
            const auto seen = seen_.find(input);
            // With all, every input is converted. After an overflow, only inputs with no stamp
            // seen or a stamp that differs are converted.
            if (all || seen == seen_.end() || seen->second != StampOf(input))
                changed.insert(input);
        }
    }
    Convert(std::move(changed));
}

std::chrono::milliseconds WatchSession::NextWait(std::chrono::milliseconds most) const {
    const std::optional<WatchClock::time_point> next = queue_.NextSettle();
    if (!next)
        return most;
    // The extra millisecond keeps the wait from ending just before the settle time, because the
    // cast drops the fraction: 37.6 ms left gives 38 ms.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*next - WatchClock::now()) +
        std::chrono::milliseconds(1);
    // The clamp gives 0 for an overdue settle and caps the wait at most.
    return std::clamp(left, std::chrono::milliseconds(0), most);
}

// The settle time may be replaced from the environment; strtol reads it as milliseconds, and text
// that is not a number gives 0.
int RunWatch(WatchSetup setup, WatchConverter& converter) {
    // Tests that save a file several times in a row give themselves room against a slow machine.
    if (const char* settle = std::getenv("VELORITH_TEST_WATCH_SETTLE_MS"); settle && *settle)
        setup.Settle = std::chrono::milliseconds(std::strtol(settle, nullptr, 10));
    std::string reason;
    const std::unique_ptr<FileWatcher> watcher = MakeFileWatcher(&reason);
    if (!watcher) {
        PrintError(reason);
        return kExitFailed;
    }
    WatchSession session(setup, converter, *watcher);
    // Watched before the first run, so that a save during it is not missed.
    if (!session.Start())
        return converter.StopRequested() ? kExitOk : kExitFailed;
    session.FirstRun();
    if (!setup.Quiet && !converter.StopRequested())
        PrintError("watching for changes; Ctrl+C ends the watch");
    // A stop comes as a signal, which cuts a wait short; the cap covers one that comes
    // between the test and the wait.
    while (!converter.StopRequested())
        session.Turn(session.NextWait(std::chrono::milliseconds(200)));
    return kExitOk;
}

}  // namespace velorith::cli
