#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velorith {

// An output Cancel All could not put back, and where its old content is kept instead.
struct NotRestoredFile {
    std::string Path;
    std::string Kept;
    friend bool operator==(const NotRestoredFile&, const NotRestoredFile&) = default;
};

// What Cancel All undid: the outputs a run has written, newest first.
struct UndoCounts {
    std::size_t Deleted = 0;   // outputs that did not exist before the run
    std::size_t Restored = 0;  // outputs the run wrote over, given back their old content
    // Outputs whose old content could not be put back (the run's file was changed since, or
    // the rename failed): the kept copy stays and is named here.
    std::vector<NotRestoredFile> NotRestored;
    // New outputs left in place because the file there is no longer the one the run wrote.
    std::size_t Left = 0;
    // Outputs written over with the user's consent although no copy of them could be kept.
    std::size_t WithoutCopy = 0;
};

// Remembers what a batch run writes so that Cancel All can undo it. A file the run is about to
// write over is first kept under a short hidden name beside it (".vlr-kept-XXXXXX", a hard
// link, else a copy; which output it belongs to is remembered here): after the new output has
// replaced it, the kept file is the only place its old content still lives. Kept files are
// dropped once the run ends without Cancel All (at the latest on destruction).
class RunUndo {
  public:
    RunUndo() = default;
    RunUndo(const RunUndo&) = delete;
    RunUndo& operator=(const RunUndo&) = delete;
    ~RunUndo();

    // Before path is written: keeps the file there now, if there is one. mayExist false says
    // the caller has just seen that there is none. False when a file is there and no copy of
    // it could be kept: writing over it could not be undone, so the caller must not.
    bool Prepare(const std::string& path, bool mayExist = true);
    // Before path is written over when no copy of it could be kept: Cancel All leaves it.
    void PrepareWithoutCopy(const std::string& path);
    // The prepared write went through (its output is now the run's) or did not.
    void Finish(bool written);
    // Deletes the outputs that are new and puts back the ones written over, newest first,
    // each only while the file there is still the one the run wrote. An output whose old
    // content could not be kept is left as the run wrote it: deleting it would lose both. A
    // copy that cannot be put back stays where it is and is named in the result.
    UndoCounts Undo();
    // Drops the kept files: the run's outputs stay.
    void Keep();

  private:
    // What tells the file the run wrote from one put there after it.
    struct Identity {
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        std::uint64_t Size = 0;
        std::int64_t Modified = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    struct Entry {
        std::string Path;  // the output as the run names it
        std::string Kept;  // where its old content is kept; empty when there was none to keep
        bool Existed = false;
        std::optional<Identity> Written;  // the run's file, seen right after it was written
    };
    static std::optional<Identity> IdentityOf(const std::string& path);

    std::optional<Entry> pending_;
    std::vector<Entry> written_;
};

// A short hidden name beside path that no file has yet (".vlr-kept-XXXXXX"), with the old
// content of the file at path linked or copied to it; empty when that failed.
std::string KeepBeside(const std::string& path);

// The kept copies (".vlr-kept-XXXXXX") lying in the given folders, sorted: a run that was
// killed had no chance to drop or put back the ones it made. Folders end with "/" or are empty
// for the current folder; each is looked at once.
std::vector<std::string> FindKeptCopies(const std::vector<std::string>& folders);

// The step that keeps a copy (KeepBeside unless a test puts another in, to make it fail);
// returns the step it replaces.
using KeepStep = std::string (*)(const std::string& path);
KeepStep ReplaceKeepStep(KeepStep step);

}  // namespace velorith
