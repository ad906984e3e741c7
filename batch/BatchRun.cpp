#include "batch/BatchRun.h"

#include "batch/FileConversion.h"
#include "batch/RunUndo.h"
#include "core/FileIo.h"
#include "core/PathParts.h"

namespace velorith {

std::string PercentLabelText(int position) {
    return std::to_string(position) + "%";
}

bool PercentLabelIsWhite(int position) {
    return position > 50;
}

std::int32_t SizeCellValue(std::string_view cell) {
    std::size_t i = 0;
    bool negative = false;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-'))
        negative = cell[i++] == '-';
    std::uint32_t value = 0;
    for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(cell[i] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::int32_t SizeCellsTotal(const FilesList& files) {
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
        total += static_cast<std::uint32_t>(SizeCellValue(files.Row(i).Size));
    return static_cast<std::int32_t>(total);
}

BatchResult BatchRun(const BatchJob& job) {
    BatchResult result;
    BatchProgress& progress = job.Progress;
    const std::size_t count = job.Files.size();
    auto caption = [&](std::size_t number) {
        return job.Strings.Text(TextKey::Converting) + " (" + std::to_string(number) + "/" +
               std::to_string(count) + ")";
    };
    auto fail = [&](const std::string& path, std::string reason, FailureKind kind,
                    std::string cause = {}) {
        ++result.Failed;
        progress.FileFailed(path, reason);
        result.Failures.push_back({path, std::move(reason), kind, std::move(cause)});
    };

    progress.SetCaption(caption(1));
    ConflictFlags flags;
    // What Cancel All would undo; dropped when the run returns without it.
    RunUndo undo;
    // Sizes are counted in 32 bits as the list shows them, wrapping around like the cells do.
    const std::int32_t total = SizeCellsTotal(job.Files);
    const std::int32_t unit = total / 100;
    std::uint32_t done = 0;
    progress.ProcessPendingEvents();

    for (std::size_t i = 0; i < count; ++i) {
        progress.ProcessPendingEvents();
        // Re-read each time: the list may have changed while events were pumped.
        const bool listed = i < job.Files.size();
        const std::string inputPath = job.Files.RowOrEmpty(i).InputPath();
        // Opened once here: its status gives both the problem and the size.
        FileByteSource source;
        int openError = 0;
        if (std::string problem = OpenInput(inputPath, source, openError); !problem.empty()) {
            // A row removed during the run is no failure; a file that is gone is.
            if (listed)
                fail(inputPath, std::move(problem), InputProblemKind(inputPath));
            continue;
        }
        progress.SetCaption(caption(i + 1));
        progress.SetInputLabel(inputPath);
        const std::int64_t size = openError == 0 ? source.SizeHint() : FileSizeOf(inputPath);
        done += size < 0 ? 0u : static_cast<std::uint32_t>(static_cast<std::uint64_t>(size));
        progress.FileReached(i, size < 0 ? 0 : size);

        // The template as it stands now serves this whole file: a template picked while the
        // run pumps events takes effect from the next file, never in the middle of one.
        const ScriptTemplate script = job.Script;
        const CleanupOptions options = job.Options;
        std::string outputPath = OutputPathFor(inputPath, script.FileExt);
        progress.SetOutputLabel(outputPath);
        bool renamed = false;
        // Not looked at after Overwrite All, which asks no more.
        const bool mayExist = flags.OverwriteAll || IsExistingFile(outputPath);
        if (!flags.OverwriteAll && mayExist) {
            if (flags.SkipAll) {
                ++result.Skipped;
                continue;
            }
            const std::string asked = outputPath;
            if (AskTargetExists(outputPath, ConflictForm::BatchForm, flags, job.Strings,
                                job.Dialogs)) {
                ++result.Skipped;
                continue;
            }
            if (flags.CancelAll) {
                const UndoCounts undone = undo.Undo();
                result.Deleted = undone.Deleted;
                result.Restored = undone.Restored;
                result.CutFiles.clear();
                result.Cancelled = true;
                return result;
            }
            if (outputPath != asked) {
                progress.SetOutputLabel(outputPath);
                renamed = true;
            }
        }

        FileConversionJob file{inputPath, outputPath, job.Mode, script, options, progress};
        file.Opened = &source;
        file.OpenedError = openError;
        // The overall bar moves once the file is converted, before its output is written.
        file.OnConverted = [&] {
            // Below 100 bytes in all a percent is less than a byte: show the share of rows done.
            const int position = total < 100
                                     ? static_cast<int>((i + 1) * 100 / count)
                                     : static_cast<int>(static_cast<std::int32_t>(done) / unit);
            progress.OverallBar().SetPosition(position);
            progress.RefreshPercentLabels();
        };
        // Only a question can end a run with Cancel All: after Overwrite All or Skip All none
        // comes, so nothing needs keeping any more (and a kill leaves no kept file behind).
        if (flags.OverwriteAll || flags.SkipAll)
            undo.Keep();
        else
            undo.Prepare(outputPath, mayExist || renamed);
        FileConversionResult converted = ConvertOneFile(file);
        undo.Finish(converted.Outcome == FileOutcome::Written);
        if (converted.Outcome == FileOutcome::Stopped) {
            result.Stopped = true;
            result.StoppedInput = inputPath;
            return result;
        }
        if (converted.Outcome == FileOutcome::Failed) {
            fail(converted.Path, std::move(converted.Reason), converted.Kind,
                 std::move(converted.Cause));
        } else {
            result.WrittenFiles.push_back(outputPath);
            ++result.Written;
            if (converted.TextEnd.Cut()) {
                progress.FileCut(inputPath, converted.TextEnd);
                result.CutFiles.push_back({inputPath, converted.TextEnd});
            }
        }
    }
    return result;
}

}  // namespace velorith
