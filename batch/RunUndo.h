#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velorith {

// What Cancel All undoes: the outputs a run has written, newest first.
struct UndoCounts {
    std::size_t Deleted = 0;   // outputs that did not exist before the run
    std::size_t Restored = 0;  // outputs the run wrote over, given back their old content
};

// Remembers what a batch run writes so that Cancel All can undo it. A file the run is about to
// write over is first kept under a hidden name beside it (a hard link, else a copy): after the
// new output has replaced it, the kept file is the only place its old content still lives.
// Kept files are dropped once the run ends without Cancel All (at the latest on destruction).
class RunUndo {
  public:
    RunUndo() = default;
    RunUndo(const RunUndo&) = delete;
    RunUndo& operator=(const RunUndo&) = delete;
    ~RunUndo();

    // Before path is written: keeps the file there now, if there is one. mayExist false says
    // the caller has just seen that there is none.
    void Prepare(const std::string& path, bool mayExist = true);
    // The prepared write went through (its output is now the run's) or did not.
    void Finish(bool written);
    // Deletes the outputs that are new and puts back the ones written over, newest first. An
    // output whose old content could not be kept is left as the run wrote it: deleting it would
    // lose both. A file that cannot be deleted or put back is passed over.
    UndoCounts Undo();
    // Drops the kept files: the run's outputs stay.
    void Keep();

  private:
    struct Entry {
        std::string Path;  // the output as the run names it
        std::string Kept;  // where its old content is kept; empty when there was none to keep
        bool Existed = false;
    };
    std::optional<Entry> pending_;
    std::vector<Entry> written_;
};

// A hidden name beside path that no file has yet (".NAME.kept-XXXXXX"), with the old content of
// the file at path linked or copied to it; empty when that failed.
std::string KeepBeside(const std::string& path);

}  // namespace velorith
