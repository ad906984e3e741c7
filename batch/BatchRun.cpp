#include "batch/BatchRun.h"

#include <map>
#include <optional>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "batch/FileConversion.h"
#include "batch/RunUndo.h"
#include "core/FileByteSource.h"
#include "core/FileQueries.h"
#include "core/PathParts.h"

namespace velorith {

std::string PercentLabelText(int position) {
    return std::to_string(position) + "%";
}

bool PercentLabelIsWhite(int position) {
    return position > 50;
}

std::int64_t ListedBytes(const FilesList& files) {
    std::int64_t total = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
        total += std::max<std::int64_t>(0, files.Row(i).Size);
    return total;
}

std::string BatchSummaryText(const BatchResult& result, const UiStrings& strings) {
    auto count = [&](TextKey key, std::size_t n) {
        return PutNameInText(strings.Text(key), std::to_string(n), NameWithoutPlaceholder::Before);
    };
    if (result.Cancelled) {
        std::string undone;
        const std::pair<TextKey, std::size_t> parts[] = {
            {TextKey::DeletedCount, result.Deleted},
            {TextKey::PutBackCount, result.Restored},
            {TextKey::NotRestoredCount, result.NotRestored},
            {TextKey::LeftAsWrittenCount, result.LeftAsWritten}};
        for (const auto& [key, n] : parts)
            if (n > 0)
                undone += (undone.empty() ? "" : ", ") + count(key, n);
        if (undone.empty())
            return strings.Text(TextKey::CancelledNothingWritten);
        return PutNameInText(strings.Text(TextKey::CancelledStatus), undone,
                             NameWithoutPlaceholder::After);
    }
    std::string counts = count(TextKey::ConvertedCount, result.Written);
    if (result.Skipped > 0)
        counts += ", " + count(TextKey::SkippedCount, result.Skipped);
    if (result.Failed > 0)
        counts += ", " + count(TextKey::FailedCount, result.Failed);
    if (result.Stopped)
        return PutNameInText(strings.Text(TextKey::StoppedStatus), counts,
                             NameWithoutPlaceholder::After);
    return counts;
}

std::string BatchOutputFolder(const BatchJob& job, std::size_t row) {
    if (job.OutputFolders && row < job.OutputFolders->size())
        return (*job.OutputFolders)[row];
    return job.Files.RowOrEmpty(row).Path;
}

std::string BatchOutputPath(const BatchJob& job, std::size_t row, const std::string& inputPath,
                            std::string_view fileExt) {
    std::string output = OutputPathFor(inputPath, fileExt);
    if (!job.OutputFolders || row >= job.OutputFolders->size())
        return output;
    return (*job.OutputFolders)[row] + std::string(FileNamePart(output));
}

std::optional<FolderIdentity> PinnedFolders::For(const std::string& outputPath) const {
    const auto at = Identities.find(std::string(FolderPart(outputPath)));
    return at == Identities.end() ? std::nullopt : at->second;
}

PinnedFolders PinOutputFolders(const BatchJob& job) {
    PinnedFolders pinned;
    for (std::size_t i = 0; i < job.Files.size(); ++i) {
        const std::string folder = BatchOutputFolder(job, i);
        if (!pinned.Identities.contains(folder))
            pinned.Identities.emplace(folder, FolderIdentityOf(folder.empty() ? "." : folder));
    }
    std::vector<std::string> folders;
    folders.reserve(pinned.Identities.size());
    for (const auto& [folder, identity] : pinned.Identities)
        folders.push_back(folder);
    pinned.KeptCopies = FindKeptCopies(folders);
    return pinned;
}

namespace {

// The overall bar of a run: bytes done of the total listed, or rows done when nothing is
// listed in bytes. Moved only when its percent changes.
class OverallShare {
  public:
    OverallShare(BatchProgress& progress, std::int64_t total, std::size_t rows)
        : progress_(progress), total_(total), rows_(rows) {}

    // The file being converted holds size bytes and its per-file bar stands at percent.
    void Show(std::int64_t size, int percent, bool refresh = true) {
        // size * percent / 100, without overflow for any size.
        const std::int64_t done = finished_ + size / 100 * percent + size % 100 * percent / 100;
        int position = 0;
        if (total_ > 0)
            position = Percent(done);
        else if (rows_ > 0)
            position = static_cast<int>(rowsFinished_ * 100 / rows_);
        if (position == shown_)
            return;
        shown_ = position;
        progress_.BytesDone(std::min(done, total_), total_);
        progress_.OverallBar().SetPosition(position);
        if (refresh)
            progress_.RefreshPercentLabels();
    }
    // A row is done with: its bytes count whole.
    void Finish(std::int64_t size) {
        finished_ += std::max<std::int64_t>(0, size);
        ++rowsFinished_;
        Show(0, 0);
    }

  private:
    // done of the total in whole percent; exact up to 184 PB done.
    int Percent(std::int64_t done) const {
        if (done >= total_)
            return 100;
        if (done <= 0)
            return 0;
        const auto d = static_cast<std::uint64_t>(done);
        const auto t = static_cast<std::uint64_t>(total_);
        if (d <= UINT64_MAX / 100)
            return static_cast<int>(d * 100 / t);
        return static_cast<int>(static_cast<long double>(d) * 100 / static_cast<long double>(t));
    }

    BatchProgress& progress_;
    std::int64_t total_;
    std::size_t rows_;
    std::int64_t finished_ = 0;
    std::size_t rowsFinished_ = 0;
    int shown_ = -1;
};

// The host a file is converted with: the run's pump and stop flag, and the per-file bar, whose
// moves carry the overall bar along by the share of the file they show.
class FileShareHost : public ConversionHost, public ProgressTarget {
  public:
    FileShareHost(BatchProgress& progress, OverallShare& overall)
        : progress_(progress), overall_(overall), bar_(progress.Progress()) {}

    // The next file, of size bytes.
    void Start(std::int64_t size) { size_ = std::max<std::int64_t>(0, size); }

    void ProcessPendingEvents() override { progress_.ProcessPendingEvents(); }
    bool StopRequested() const override { return progress_.StopRequested(); }
    ProgressTarget* Progress() override { return bar_ ? this : nullptr; }

    int Position() const override { return bar_->Position(); }
    void SetPosition(int position) override {
        bar_->SetPosition(position);
        // The engine refreshes the labels next, both of them.
        overall_.Show(size_, bar_->Position(), false);
    }
    void RefreshPercentLabels() override { bar_->RefreshPercentLabels(); }

  private:
    BatchProgress& progress_;
    OverallShare& overall_;
    ProgressTarget* bar_;
    std::int64_t size_ = 0;
};

}  // namespace

BatchResult BatchRun(const BatchJob& job) {
    BatchResult result;
    BatchProgress& progress = job.Progress;
    const std::size_t count = job.Files.size();
    auto caption = [&](std::size_t number) {
        return job.Strings.Text(TextKey::Converting) + " (" + std::to_string(number) + "/" +
               std::to_string(count) + ")";
    };
    auto fail = [&](const std::string& path, FailureKind kind, std::string cause = {}) {
        ++result.Failed;
        result.Failures.push_back({path, kind, std::move(cause)});
        progress.FileFailed(result.Failures.back());
    };

    progress.SetCaption(caption(1));
    // Outputs go into the very folders their paths lead to now.
    PinnedFolders pinned = PinOutputFolders(job);
    result.KeptByInterruptedRuns = std::move(pinned.KeptCopies);
    ConflictFlags flags;
    // What Cancel All would undo; dropped when the run returns without it.
    RunUndo undo;
    OverallShare overall(progress, ListedBytes(job.Files), count);
    FileShareHost fileHost(progress, overall);
    progress.ProcessPendingEvents();

    for (std::size_t i = 0; i < count; ++i) {
        progress.ProcessPendingEvents();
        // Re-read each time: the list may have changed while events were pumped.
        const bool listed = i < job.Files.size();
        const std::string inputPath = job.Files.RowOrEmpty(i).InputPath();
        // Opened once here: its status gives both the problem and the size.
        FileByteSource source;
        int openError = 0;
        if (const FailureKind problem = OpenInput(inputPath, source, openError);
            problem != FailureKind::None) {
            // A row removed during the run is no failure; a file that is gone is (its listed
            // bytes count as done, so that the bar still reaches its end).
            if (listed) {
                fail(inputPath, problem);
                overall.Finish(job.Files.Row(i).Size);
            }
            continue;
        }
        progress.SetCaption(caption(i + 1));
        progress.SetInputLabel(inputPath);
        const std::int64_t size = openError == 0 ? source.SizeHint() : FileSizeOf(inputPath);
        progress.FileReached(i, size < 0 ? 0 : size);
        // However this row ends, its bytes are done with then.
        struct RowEnd {
            OverallShare& Overall;
            std::int64_t Size;
            bool Counted = true;
            ~RowEnd() {
                if (Counted)
                    Overall.Finish(Size);
            }
        } rowEnd{overall, size};
        fileHost.Start(size);

        // The template as it stands now serves this whole file: a template picked while the
        // run pumps events takes effect from the next file, never in the middle of one.
        const ScriptTemplate script = job.Script;
        const CleanupOptions options = job.Options;
        std::string outputPath = BatchOutputPath(job, i, inputPath, script.FileExt);
        progress.SetOutputLabel(outputPath);
        // The input read afresh when an output that appeared meanwhile is written after all.
        std::unique_ptr<FileByteSource> reopened;
        FileByteSource* input = &source;
        int inputError = openError;
        bool appeared = false;
        for (;;) {
            const std::string asked = outputPath;
            const OutputResolution resolved = ResolveExistingOutput(
                outputPath, {ConflictForm::BatchForm, flags, &job.Dialogs, appeared});
            if (resolved.Step == OutputStep::Fail) {
                fail(resolved.Failure.Path, resolved.Failure.Kind);
                break;
            }
            if (resolved.Step == OutputStep::Skip) {
                ++result.Skipped;
                progress.FileSkipped(inputPath, outputPath);
                break;
            }
            if (resolved.Step == OutputStep::Cancel) {
                rowEnd.Counted = false;
                const UndoCounts undone = undo.Undo();
                result.Deleted = undone.Deleted;
                result.Restored = undone.Restored;
                result.NotRestored = undone.NotRestored.size();
                result.LeftAsWritten = undone.Left + undone.WithoutCopy;
                result.CutFiles.clear();
                result.Cancelled = true;
                // The kept copy is then the only place the old content lives: say where.
                for (const NotRestoredFile& file : undone.NotRestored)
                    fail(file.Path, FailureKind::NotRestored, file.Kept);
                return result;
            }
            if (outputPath != asked)
                progress.SetOutputLabel(outputPath);
            const bool mayExist = resolved.MayExist;

            FileConversionJob file{inputPath, outputPath, job.Mode, script, options, fileHost};
            file.Opened = input;
            file.OpenedError = inputError;
            // Seen missing, the output must stay so: one that appears during the conversion is
            // asked about instead of replaced.
            file.Rules.MustBeNew = !mayExist;
            file.Rules.RefuseLinkedFolder = true;
            file.Rules.Folder = pinned.For(outputPath);
            // Only a question can end a run with Cancel All: after Overwrite All or Skip All none
            // comes, so nothing needs keeping any more (and a kill leaves no kept file behind).
            if (flags.OverwriteAll || flags.SkipAll) {
                undo.Keep();
            } else if (!undo.Prepare(outputPath, mayExist)) {
                // Written over, its old content would be lost to Cancel All: the user decides.
                if (!job.Dialogs.AskWriteWithoutUndo(outputPath)) {
                    ++result.Skipped;
                    progress.FileSkipped(inputPath, outputPath);
                    break;
                }
                undo.PrepareWithoutCopy(outputPath);
            }
            FileConversionResult converted = ConvertOneFile(file);
            undo.Finish(converted.Outcome == FileOutcome::Written);
            if (converted.Outcome == FileOutcome::Stopped) {
                rowEnd.Counted = false;
                result.Stopped = true;
                result.StoppedInput = inputPath;
                return result;
            }
            if (converted.Kind == FailureKind::OutputAppeared) {
                reopened = std::make_unique<FileByteSource>();
                if (const FailureKind problem = OpenInput(inputPath, *reopened, inputError);
                    problem != FailureKind::None) {
                    fail(inputPath, problem);
                    break;
                }
                input = reopened.get();
                appeared = true;
                continue;
            }
            if (converted.Outcome == FileOutcome::Failed) {
                fail(converted.Path, converted.Kind, std::move(converted.Cause));
            } else {
                result.WrittenFiles.push_back(outputPath);
                ++result.Written;
                progress.FileWritten(inputPath, outputPath);
                if (converted.TextEnd.Cut()) {
                    progress.FileCut(inputPath, converted.TextEnd);
                    result.CutFiles.push_back({inputPath, converted.TextEnd});
                }
            }
            break;
        }
    }
    return result;
}

}  // namespace velorith
