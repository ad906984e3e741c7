#include "batch/ParallelRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/FileConversion.h"
#include "core/FileByteSource.h"
#include "core/FileQueries.h"

namespace velorith {

namespace {

// What became of one row, kept until the calling thread reports it in row order.
struct RowReport {
    enum class Ending { NotBegun, Failed, Skipped, Written, Stopped };
    Ending End = Ending::NotBegun;
    std::string Input;
    std::string Output;
    BatchFailure Failure;
    bool Reported = false;  // passed over for an existing output that the question is told of
    TextEndNotice TextEnd;
};

// The state the threads share; every field is either atomic or under the lock.
struct SharedRun {
    std::atomic<std::size_t> Next{0};
    std::atomic<bool> Stop{false};
    std::atomic<unsigned> Busy{0};
    std::atomic<std::size_t> RowsDone{0};
    std::atomic<std::int64_t> BytesDone{0};
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<char> Finished;  // under Lock
    unsigned Running = 0;        // threads not yet ended, under Lock
    std::exception_ptr Thrown;   // the first unexpected exception of a thread, under Lock
};

// A thread's host: no window to pump; the run's stop flag; a second thread for a long file
// only while cores are free.
class WorkerHost : public ConversionHost {
  public:
    WorkerHost(const SharedRun& run, unsigned cores) : run_(run), cores_(cores) {}
    void ProcessPendingEvents() override {}
    bool StopRequested() const override { return run_.Stop.load(std::memory_order_relaxed); }
    ProgressTarget* Progress() override { return nullptr; }
    bool MayUseSecondThread() const override { return run_.Busy.load() < cores_; }

  private:
    const SharedRun& run_;
    unsigned cores_;
};

// Converts row i as BatchRun would with the answer fixed by existing.
RowReport RunRow(const BatchJob& job, std::size_t i, const ScriptTemplate& script,
                 const CleanupOptions& options, ExistingOutputs existing,
                 const PinnedFolders& pinned, ConversionHost& host, std::int64_t& size) {
    RowReport report;
    report.Input = job.Files.Row(i).InputPath();
    size = job.Files.Row(i).Size;
    auto fail = [&](const std::string& path, FailureKind kind, std::string cause = {}) {
        report.End = RowReport::Ending::Failed;
        report.Failure = {path, kind, std::move(cause)};
        return report;
    };
    FileByteSource source;
    int openError = 0;
    if (const FailureKind problem = OpenInput(report.Input, source, openError);
        problem != FailureKind::None)
        return fail(report.Input, problem);
    size = openError == 0 ? source.SizeHint() : FileSizeOf(report.Input);
    report.Output = BatchOutputPath(job, i, report.Input, script.FileExt);
    // The answer is fixed before the run, as after "Overwrite All" or "Skip All"; nobody is asked.
    const bool overwrite = existing == ExistingOutputs::Overwrite;
    ConflictFlags flags{overwrite, !overwrite, false};
    auto resolve = [&](bool appeared) {
        return ResolveExistingOutput(report.Output,
                                     {ConflictForm::BatchForm, flags, nullptr, appeared});
    };
    auto passOver = [&] {
        report.End = RowReport::Ending::Skipped;
        report.Reported = existing == ExistingOutputs::Report;
        return report;
    };
    const OutputResolution resolved = resolve(false);
    if (resolved.Step == OutputStep::Fail)
        return fail(resolved.Failure.Path, resolved.Failure.Kind);
    if (resolved.Step != OutputStep::Write)
        return passOver();

    FileConversionJob file{report.Input, report.Output, job.Mode, script, options, host};
    file.Opened = &source;
    file.OpenedError = openError;
    // Seen missing, the output stays so unless replacing was asked for.
    file.Rules.MustBeNew = !resolved.MayExist;
    file.Rules.RefuseLinkedFolder = true;
    file.Rules.Folder = pinned.For(report.Output);
    FileConversionResult converted = ConvertOneFile(file);
    switch (converted.Outcome) {
        case FileOutcome::Stopped:
            report.End = RowReport::Ending::Stopped;
            return report;
        case FileOutcome::Written:
            report.End = RowReport::Ending::Written;
            report.TextEnd = converted.TextEnd;
            return report;
        case FileOutcome::Failed:
            break;
    }
    if (converted.Kind == FailureKind::OutputAppeared && resolve(true).Step == OutputStep::Skip)
        return passOver();
    return fail(converted.Path, converted.Kind, std::move(converted.Cause));
}

// One thread: takes the next row not begun until none is left or a stop came.
void Work(const BatchJob& job, const ScriptTemplate& script, const CleanupOptions& options,
          ExistingOutputs existing, const PinnedFolders& pinned, unsigned cores, SharedRun& run,
          std::vector<RowReport>& reports) {
    WorkerHost host(run, cores);
    const std::size_t count = reports.size();
    try {
        while (!run.Stop.load()) {
            const std::size_t i = run.Next.fetch_add(1);
            if (i >= count)
                break;
            run.Busy.fetch_add(1);
            std::int64_t size = 0;
            try {
                reports[i] = RunRow(job, i, script, options, existing, pinned, host, size);
            } catch (const std::bad_alloc&) {
                reports[i].Input = job.Files.Row(i).InputPath();
                reports[i].End = RowReport::Ending::Failed;
                reports[i].Failure = {reports[i].Input, FailureKind::NotEnoughMemory, {}};
            }
            run.Busy.fetch_sub(1);
            run.BytesDone.fetch_add(std::max<std::int64_t>(0, size));
            run.RowsDone.fetch_add(1);
            std::lock_guard lock(run.Lock);
            run.Finished[i] = 1;
            run.Changed.notify_all();
        }
    } catch (...) {
        std::lock_guard lock(run.Lock);
        if (!run.Thrown)
            run.Thrown = std::current_exception();
        run.Stop.store(true);
    }
    std::lock_guard lock(run.Lock);
    --run.Running;
    run.Changed.notify_all();
}

// Adds one finished row to the result and tells the progress and dialogs, as BatchRun would.
// A row a stop kept from being begun counts as stopped, as it would in a run one by one.
void Report(const BatchJob& job, std::size_t i, RowReport& row, bool stopped, BatchResult& result) {
    BatchProgress& progress = job.Progress;
    switch (row.End) {
        case RowReport::Ending::NotBegun:
            if (stopped && !result.Stopped) {
                result.Stopped = true;
                result.StoppedInput = job.Files.Row(i).InputPath();
            }
            return;
        case RowReport::Ending::Failed:
            ++result.Failed;
            progress.FileFailed(row.Failure);
            result.Failures.push_back(std::move(row.Failure));
            return;
        case RowReport::Ending::Skipped:
            if (row.Reported) {
                progress.SetOutputLabel(row.Output);
                job.Dialogs.AskTargetExists(row.Output, ConflictForm::BatchForm);
            }
            ++result.Skipped;
            progress.FileSkipped(row.Input, row.Output);
            return;
        case RowReport::Ending::Written:
            result.WrittenFiles.push_back(row.Output);
            ++result.Written;
            progress.FileWritten(row.Input, row.Output);
            if (row.TextEnd.Cut()) {
                progress.FileCut(row.Input, row.TextEnd);
                result.CutFiles.push_back({row.Input, row.TextEnd});
            }
            return;
        case RowReport::Ending::Stopped:
            if (!result.Stopped) {
                result.Stopped = true;
                result.StoppedInput = row.Input;
            }
            return;
    }
}

}  // namespace

BatchResult ParallelBatchRun(const BatchJob& job, unsigned threads, ExistingOutputs existing,
                             unsigned cores) {
    const std::size_t count = job.Files.size();
    threads = static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), count));
    BatchResult result;
    if (count == 0)
        return result;
    BatchProgress& progress = job.Progress;
    progress.SetCaption(job.Strings.Text(TextKey::Converting));
    PinnedFolders pinned = PinOutputFolders(job);
    result.KeptByInterruptedRuns = std::move(pinned.KeptCopies);
    const ScriptTemplate script = job.Script;
    const CleanupOptions options = job.Options;
    const std::int64_t total = ListedBytes(job.Files);

    SharedRun run;
    run.Finished.assign(count, 0);
    std::vector<RowReport> reports(count);
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
        std::lock_guard lock(run.Lock);
        try {
            workers.emplace_back(Work, std::cref(job), std::cref(script), std::cref(options),
                                 existing, std::cref(pinned), std::max(cores, 1u), std::ref(run),
                                 std::ref(reports));
            ++run.Running;
        } catch (const std::system_error&) {
            break;  // the system gives no more threads: those there are do the work
        }
    }
    if (workers.empty())
        return BatchRun(job);

    std::size_t reported = 0;
    int shown = -1;
    auto showProgress = [&] {
        const std::size_t rows = run.RowsDone.load();
        const std::int64_t bytes = run.BytesDone.load();
        progress.WorkDone(rows, bytes);
        const int position =
            total > 0
                ? static_cast<int>(std::min<long double>(
                      100, static_cast<long double>(bytes) * 100 / static_cast<long double>(total)))
                : static_cast<int>(rows * 100 / count);
        if (position != shown) {
            shown = position;
            progress.BytesDone(std::min(bytes, total), total);
            progress.OverallBar().SetPosition(shown);
            progress.RefreshPercentLabels();
        }
    };
    for (;;) {
        progress.ProcessPendingEvents();
        if (progress.StopRequested())
            run.Stop.store(true);
        bool ended = false;
        {
            std::unique_lock lock(run.Lock);
            run.Changed.wait_for(lock, std::chrono::milliseconds(20), [&] {
                return run.Running == 0 || (reported < count && run.Finished[reported]);
            });
            ended = run.Running == 0;
        }
        // Rows are reported in order: each as soon as those before it are done with.
        for (;;) {
            {
                std::lock_guard lock(run.Lock);
                if (reported >= count || !run.Finished[reported])
                    break;
            }
            Report(job, reported, reports[reported], false, result);
            ++reported;
        }
        showProgress();
        if (ended)
            break;
    }
    for (std::thread& worker : workers)
        worker.join();
    // After a stop, rows finished behind an unfinished one are reported still.
    for (; reported < count; ++reported)
        Report(job, reported, reports[reported], run.Stop.load(), result);
    if (run.Thrown)
        std::rethrow_exception(run.Thrown);
    return result;
}

}  // namespace velorith
