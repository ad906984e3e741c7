#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/FileConversion.h"
#include "batch/FilesList.h"
#include "batch/OutputConflicts.h"
#include "core/AtomicFileWriter.h"
#include "core/ConversionEngine.h"
#include "core/ConversionHost.h"
#include "core/ScriptTemplate.h"
#include "core/UiStrings.h"

namespace velorith {

struct BatchFailure;

// The progress dialog of a batch run as the run sees it. As a ConversionHost it gives the
// event pump, the stop flag and, through Progress(), the per-file bar the engine moves; that
// bar's RefreshPercentLabels should refresh both labels, like the dialog's own.
class BatchProgress : public ConversionHost {
  public:
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetInputLabel(const std::string& path) = 0;
    virtual void SetOutputLabel(const std::string& path) = 0;
    virtual ProgressTarget& OverallBar() = 0;
    // Each percent label follows its bar (PercentLabelText, PercentLabelIsWhite): the per-file
    // bar's first, then the overall bar's.
    virtual void RefreshPercentLabels() = 0;

    // Optional: row (from 0) is being converted; its input holds size bytes now.
    virtual void FileReached(std::size_t /*row*/, std::int64_t /*size*/) {}
    // Optional: the overall bar moved; done of the total bytes listed are converted (or
    // passed over), as far as the bar counts them.
    virtual void BytesDone(std::int64_t /*done*/, std::int64_t /*total*/) {}
    // Optional: a file could not be converted (the run goes on); also in the run's result.
    virtual void FileFailed(const BatchFailure& /*failure*/) {}
    // Optional: input was converted into output.
    virtual void FileWritten(const std::string& /*input*/, const std::string& /*output*/) {}
    // Optional: input was passed over because output exists and is kept.
    virtual void FileSkipped(const std::string& /*input*/, const std::string& /*output*/) {}
    // Optional: the input at path was converted only up to a NUL byte; also in the result.
    virtual void FileCut(const std::string& /*path*/, const TextEndNotice& /*notice*/) {}
    // Optional, from runs on several threads in place of FileReached: rows of the list are
    // done with, holding bytes of input, whichever thread converted them.
    virtual void WorkDone(std::size_t /*rows*/, std::int64_t /*bytes*/) {}
};

// The text of a percent label at a bar position: "50%".
std::string PercentLabelText(int position);
// A label is drawn white over the filled part of its bar (position above 50), black otherwise.
bool PercentLabelIsWhite(int position);

// A file a run could not convert: the input or output path and why (Kind), with what goes with
// it (Cause): the system's own words for a failed read or write, the kept copy of an output
// Cancel All could not put back, the limit an output grew past.
struct BatchFailure {
    std::string Path;
    FailureKind Kind = FailureKind::None;
    std::string Cause;
    friend bool operator==(const BatchFailure&, const BatchFailure&) = default;
};

// An input converted only up to the NUL byte where its text ends.
struct BatchTextEnd {
    std::string Path;
    TextEndNotice Notice;
    friend bool operator==(const BatchTextEnd&, const BatchTextEnd&) = default;
};

// What a run did. The window shows one summary from it; the command line reports it.
struct BatchResult {
    std::size_t Written = 0;  // outputs written (and, after Cancel All, undone again)
    std::size_t Skipped = 0;  // outputs that existed and were kept (Skip, Skip All)
    std::size_t Failed = 0;   // inputs missing or unreadable, outputs that could not be written
    std::vector<BatchFailure> Failures;     // one per failed file, in row order
    std::vector<std::string> WrittenFiles;  // the outputs written, in order
    // Inputs whose text ended at a NUL byte, in row order; their outputs are among WrittenFiles.
    std::vector<BatchTextEnd> CutFiles;
    bool Stopped = false;  // the stop flag ended the run; StoppedInput was not written
    std::string StoppedInput;
    // Cancel All ended the run and undid WrittenFiles (CutFiles is then empty).
    bool Cancelled = false;
    std::size_t Deleted = 0;   // outputs Cancel All deleted: they did not exist before the run
    std::size_t Restored = 0;  // outputs Cancel All gave back the content they had before
    // Outputs Cancel All could not give back their old content: each is among Failures, with
    // the kept copy that holds it.
    std::size_t NotRestored = 0;
    // Outputs Cancel All left as the run wrote them: changed since, or written over with no
    // copy kept (the user was asked).
    std::size_t LeftAsWritten = 0;
    // Kept copies an earlier run left in the outputs' folders when it was killed: each holds
    // the old content of a file that run wrote over. Found before the run starts.
    std::vector<std::string> KeptByInterruptedRuns;
};

// Everything a run reads. The template and options are read afresh for every file, so a
// change made while the run pumps events takes effect from the next file.
struct BatchJob {
    const FilesList& Files;
    const ScriptTemplate& Script;
    const CleanupOptions& Options;
    const UiStrings& Strings;
    BatchProgress& Progress;
    ConflictQuestions& Dialogs;
    // The program converts files in File mode; the command line may ask for Block mode.
    ConversionMode Mode = ConversionMode::File;
    // The folder each row's output goes into, one per row, each ending in "/" (the command
    // line's output folder); null: every output beside its input.
    const std::vector<std::string>* OutputFolders = nullptr;
};

// The folder row's output goes into: its own entry of OutputFolders, else its input's folder.
std::string BatchOutputFolder(const BatchJob& job, std::size_t row);
// The output of row, whose input is at inputPath, for a template's extension.
std::string BatchOutputPath(const BatchJob& job, std::size_t row, const std::string& inputPath,
                            std::string_view fileExt);

// The output folders of the rows as their paths lead when a run begins (FolderIdentityOf),
// so that one swapped for another during the run cannot take an output elsewhere; and the
// kept copies that earlier runs killed midway left in them (FindKeptCopies).
struct PinnedFolders {
    std::map<std::string, std::optional<FolderIdentity>> Identities;
    std::vector<std::string> KeptCopies;
    // The identity the output at outputPath must find its folder with, when pinned.
    std::optional<FolderIdentity> For(const std::string& outputPath) const;
};
PinnedFolders PinOutputFolders(const BatchJob& job);

// Converts every row of the list, in row order, into a file beside its input with the
// template's extension, asking about existing outputs. A failed file is recorded and passed
// over; only outputs actually written are recorded. Cancel All deletes the outputs the run
// created and gives those it wrote over their old content back. The stop flag
// is tested after each conversion only: the file then converted is not written.
// The overall bar shows the bytes done of the sizes listed: the files finished (at their
// current size; a vanished one at its listed size) and the share of the file being converted
// that the per-file bar shows. When the sizes listed add up to 0, it shows the share of rows.
BatchResult BatchRun(const BatchJob& job);

// The sizes listed, added up (64 bits: sizes past 4 GiB count whole).
std::int64_t ListedBytes(const FilesList& files);

// The status line after a run: "3 converted, 1 skipped, 1 failed" (the skipped and failed
// parts only when not 0); "Stopped: ..." before it after a stop; after Cancel All, "Cancelled;
// nothing written" when it undid nothing, else what it deleted, put back and could not.
std::string BatchSummaryText(const BatchResult& result, const UiStrings& strings);

}  // namespace velorith
