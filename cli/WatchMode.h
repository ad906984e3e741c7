#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/FileWatcher.h"
#include "core/FileQueries.h"

namespace velorith::cli {

using WatchClock = std::chrono::steady_clock;

// Changed paths on their way to a conversion. A path settles once nothing has happened to it
// for the settle time; one being written (no close seen) waits for the close, or for the
// longer quiet time when none comes (a writer that keeps the file open).
class SettleQueue {
  public:
    SettleQueue(WatchClock::duration settle, WatchClock::duration writingQuiet)
        : settle_(settle), writingQuiet_(writingQuiet) {}

    // Something happened to path at now: whole (writing false) or still being written.
    void Note(const std::string& path, bool writing, WatchClock::time_point now);
    // path went away: nothing of it is left to convert.
    void Drop(const std::string& path) { pending_.erase(path); }
    // The paths settled at now, in path order; they leave the queue.
    std::vector<std::string> TakeSettled(WatchClock::time_point now);
    // When the next path settles; none while nothing waits.
    std::optional<WatchClock::time_point> NextSettle() const;
    bool Empty() const { return pending_.empty(); }

  private:
    struct Pending {
        WatchClock::time_point Last;
        bool Writing = false;
    };
    WatchClock::time_point SettlesAt(const Pending& pending) const {
        return pending.Last + (pending.Writing ? writingQuiet_ : settle_);
    }

    WatchClock::duration settle_;
    WatchClock::duration writingQuiet_;
    std::map<std::string, Pending> pending_;
};

// A file as it stands: which file, how long, when last changed. An output the watch wrote is
// known by it, so that the event of its own write converts nothing.
struct FileStamp {
    FileId Id;
    std::int64_t Size = 0;
    std::optional<std::int64_t> Modified;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
std::optional<FileStamp> StampOf(const std::string& path);

// One conversion a watch asks for.
struct WatchRound {
    bool First = false;  // the run before the watch: every input, as the options say
    // Otherwise the inputs to convert, as the listing of the INPUTs names them.
    std::set<std::string> Inputs;
    // Their outputs are the watch's own, out of date now: replaced whatever the options say.
    bool Replace = false;
    // Filled by the conversion: each input written, with its output.
    std::vector<std::pair<std::string, std::string>> Written;

    bool Takes(const std::string& input) const { return First || Inputs.contains(input); }
};

// What a watch converts with (the convert command's own way of converting).
class WatchConverter {
  public:
    virtual ~WatchConverter() = default;
    virtual void Convert(WatchRound& round) = 0;
    // Reads the template file again. False, after saying why, when it cannot be used: the one
    // read before stays. outputsMoved: the new template names its outputs otherwise.
    virtual bool ReloadTemplate(bool& outputsMoved) = 0;
    virtual bool StopRequested() const = 0;
};

struct WatchSetup {
    std::vector<std::string> Inputs;  // files and folders as given
    std::string TemplateFile;         // empty: the empty template, nothing to watch
    bool Quiet = false;
    WatchClock::duration Settle = std::chrono::milliseconds(150);
    WatchClock::duration WritingQuiet = std::chrono::seconds(1);
};

// Watches the inputs (a file by its name in its folder, so that a save that renames a new file
// over it counts; a folder as its whole tree, listed as the folder scan lists it) and the
// template file, and converts what changed once it has settled.
class WatchSession {
  public:
    WatchSession(WatchSetup setup, WatchConverter& converter, FileWatcher& watcher);

    // Lists the inputs and starts watching them, reporting what cannot be watched. False when
    // nothing at all can be.
    bool Start();
    // The run before the watch: every input, as the options say.
    void FirstRun();
    // Waits at most wait for changes, then converts what has settled.
    void Turn(std::chrono::milliseconds wait);
    // How long the next Turn should wait at most: until the next path settles, capped by most.
    std::chrono::milliseconds NextWait(std::chrono::milliseconds most) const;

  private:
    struct Tree {
        std::string Root;
        std::set<std::string> Folders;  // as the scan names them, with a trailing separator
        std::set<std::string> Files;
        bool Rescan = false;
    };
    struct NamedEntry {
        std::string Name;  // in the watched folder
        std::string Path;  // the input (or template) it stands for
        bool Template = false;
    };

    void Note(const WatchEvent& event, WatchClock::time_point now);
    // Lists tree again, watches its new folders and lets go of those gone; adds the files of
    // folders new to the watch to fresh.
    void Rescan(Tree& tree, std::set<std::string>* fresh);
    void WatchFolder(const std::string& folder);
    void WatchByName(const std::string& path, const std::string& logical, bool isTemplate);
    bool IsListedInput(const std::string& path) const;
    bool IsOwnOutput(const std::string& path) const;
    // Converts those of inputs that still exist and are not the watch's own outputs: first
    // those whose outputs it wrote (replaced), then the others (as the options say).
    void Convert(std::set<std::string> inputs);
    void Record(const WatchRound& round);

    WatchSetup setup_;
    WatchConverter& converter_;
    FileWatcher& watcher_;
    SettleQueue queue_;
    std::vector<Tree> trees_;
    std::map<std::string, std::vector<NamedEntry>> named_;  // by watched folder
    std::set<std::string> fileInputs_;
    std::set<std::string> watched_;
    std::set<std::string> converted_;                       // inputs whose outputs the watch wrote
    std::map<std::string, FileStamp> ownOutputs_;           // as the watch wrote them
    std::map<std::string, std::optional<FileStamp>> seen_;  // inputs when listed or converted
    bool overflow_ = false;
};

// Runs the first conversion, then watches until a stop; returns the exit status (0 after a
// stop, 1 when nothing could be watched).
int RunWatch(WatchSetup setup, WatchConverter& converter);

}  // namespace velorith::cli
