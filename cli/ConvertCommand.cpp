#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/FilesList.h"
#include "batch/FolderScan.h"
#include "batch/OutputConflicts.h"
#include "cli/CliCommon.h"
#include "cli/TemplateChoice.h"
#include "config/UiStrings.h"
#include "core/ConversionEngine.h"
#include "core/FileIo.h"
#include "core/Lines.h"
#include "core/PathParts.h"

namespace velorith::cli {

namespace {

constexpr const char* kConvertUsage =
    "usage: velorith-cli convert [options] INPUT...\n"
    "\n"
    "Converts each HTML INPUT into script source, one print statement per line. An INPUT\n"
    "that is a folder stands for every .htm and .html file in its tree.\n"
    "\n"
    "options:\n"
    "  -t, --template NAME|FILE  a template name from Templates/ beside the program,\n"
    "                            or a path to a template file\n"
    "  -o, --output PATH         output path (one INPUT only); \"-\" writes to standard output\n"
    "  --block                   convert as a text block (framing by AddToBlock)\n"
    "  --remove-comments         remove HTML comments (style and script blocks are kept)\n"
    "  --remove-empty-rows       remove unnecessary spaces and empty rows\n"
    "  --overwrite               replace existing outputs\n"
    "  --skip-existing           pass over inputs whose output exists, quietly\n"
    "  -h, --help                show this help\n"
    "\n"
    "Without -o the inputs are converted as one batch, in order of their file names, each\n"
    "output beside its input with the extension of the template; an existing output is\n"
    "reported and passed over unless --overwrite or --skip-existing is given. A progress bar\n"
    "is shown on standard error when it is a terminal, and a summary line at the end.\n"
    "INPUT \"-\" reads standard input and needs -o.\n";

volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) {
    gInterrupted = 1;
}

// The command line has no window: nothing to pump, no bar, a stop on Ctrl+C.
class CliHost : public ConversionHost {
  public:
    void ProcessPendingEvents() override {}
    bool StopRequested() const override { return gInterrupted != 0; }
    ProgressTarget* Progress() override { return nullptr; }
};

struct ConvertOptions {
    std::string TemplateChoice;
    std::string Output;
    bool HasOutput = false;
    bool Block = false;
    bool Overwrite = false;
    bool SkipExisting = false;
    CleanupOptions Cleanup;
    std::vector<std::string> Inputs;
};

// Parses the arguments; returns -1 to go on, or the exit status to end with.
int ParseOptions(const std::vector<std::string>& args, ConvertOptions& options) {
    ArgumentReader reader(args);
    while (reader.Next()) {
        const std::string& arg = reader.Current();
        if (reader.IsOperand()) {
            options.Inputs.push_back(arg);
        } else if (reader.Is({"-h", "--help"})) {
            std::fputs(kConvertUsage, stdout);
            return kExitOk;
        } else if (reader.TakeValue({"-t", "--template"}, options.TemplateChoice)) {
        } else if (reader.TakeValue({"-o", "--output"}, options.Output)) {
            options.HasOutput = true;
        } else if (reader.Is({"--block"})) {
            options.Block = true;
        } else if (reader.Is({"--remove-comments"})) {
            options.Cleanup.DeleteComments = true;
        } else if (reader.Is({"--remove-empty-rows"})) {
            options.Cleanup.DeleteEmptyRows = true;
        } else if (reader.Is({"--overwrite"})) {
            options.Overwrite = true;
        } else if (reader.Is({"--skip-existing"})) {
            options.SkipExisting = true;
        } else {
            PrintError("unknown option '" + arg + "'");
            std::fputs(kConvertUsage, stderr);
            return kExitUsage;
        }
        if (reader.Failed())
            return kExitUsage;
    }
    if (options.Inputs.empty()) {
        PrintError("no INPUT given");
        std::fputs(kConvertUsage, stderr);
        return kExitUsage;
    }
    if (options.Overwrite && options.SkipExisting) {
        PrintError("--overwrite and --skip-existing exclude each other");
        return kExitUsage;
    }
    if (options.HasOutput && options.Inputs.size() > 1) {
        PrintError("-o takes one INPUT only");
        return kExitUsage;
    }
    if (options.HasOutput && options.Output.empty()) {
        PrintError("-o needs a path");
        return kExitUsage;
    }
    if (options.HasOutput && options.Inputs[0] != "-" && IsExistingFolder(options.Inputs[0])) {
        PrintError("-o takes one INPUT file, not a folder");
        return kExitUsage;
    }
    for (const auto& input : options.Inputs) {
        if (input == "-" && !options.HasOutput) {
            PrintError("standard input (\"-\") needs -o");
            return kExitUsage;
        }
    }
    return -1;
}

// Standard output as a sink: lines gathered into large writes; a failed write is remembered.
class StandardOutputSink : public LineSink {
  public:
    void AppendLine(std::string_view a, std::string_view b, std::string_view c) override {
        buffer_.append(a).append(b).append(c).append("\r\n");
        if (buffer_.size() >= (1 << 20))
            Flush();
    }
    bool Finish() {
        Flush();
        return ok_ && std::fflush(stdout) == 0;
    }

  private:
    void Flush() {
        if (ok_ && std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size())
            ok_ = false;
        buffer_.clear();
    }
    std::string buffer_;
    bool ok_ = true;
};

// Converts one input; returns false (after saying why) when it failed.
bool ConvertOne(const std::string& input, const ConvertOptions& options,
                const ScriptTemplate& script, ConversionHost& host) {
    const std::string shownInput = input == "-" ? "standard input" : input;
    const std::string output =
        options.HasOutput ? options.Output : OutputPathFor(input, script.FileExt);
    const bool toStdout = output == "-";

    if (!toStdout) {
        if (IsExistingFolder(output)) {
            PrintError(output + ": is a folder");
            return false;
        }
        const std::string folder(FolderPart(output));
        if (!folder.empty() && !IsExistingFolder(folder)) {
            PrintError(output + ": the output folder does not exist");
            return false;
        }
        if (!options.Overwrite && IsExistingFile(output)) {
            if (options.SkipExisting)
                return true;
            PrintError(output +
                       ": exists; nothing written (use --overwrite to replace it or "
                       "--skip-existing to pass it over)");
            return false;
        }
    }

    FileBuffer data;
    std::string reason;
    if (input == "-") {
        std::string text;
        if (!ReadStandardInput(text, &reason)) {
            PrintError("standard input: cannot be read: " + reason);
            return false;
        }
        data.Text = std::make_shared<std::string>(std::move(text));
    } else if (!ReadFileBuffer(input, data, &reason)) {
        PrintError(input + ": " + reason);
        return false;
    }
    const std::size_t nul = FindTextEnd(data.View());
    if (nul != std::string::npos) {
        std::fprintf(stderr,
                     "velorith-cli: warning: %s: NUL byte at offset %zu; the text ends there\n",
                     shownInput.c_str(), nul);
    }

    LineList lines;
    AppendBufferLines(data, lines);
    data = {};
    const ConversionMode mode = options.Block ? ConversionMode::Block : ConversionMode::File;

    if (toStdout) {
        StandardOutputSink sink;
        ConvertLines(lines, sink, mode, script, options.Cleanup, host);
        if (!sink.Finish()) {
            PrintError("standard output: write failed");
            return false;
        }
        return !host.StopRequested();
    }
    // The output streams into a temporary file that replaces the target only when complete.
    LinesFileWriter writer;
    if (!writer.Open(output, &reason)) {
        PrintError(output + ": cannot be written: " + reason);
        return false;
    }
    ConvertLines(lines, writer, mode, script, options.Cleanup, host);
    if (host.StopRequested()) {
        PrintError(shownInput + ": interrupted; nothing written");
        return false;
    }
    if (!writer.Commit(&reason)) {
        PrintError(output + ": cannot be written: " + reason);
        return false;
    }
    return true;
}

// One status line on standard error, redrawn in place, when standard error is a terminal;
// nothing at all otherwise. Messages printed meanwhile clear the line first.
class StatusLine {
  public:
    StatusLine() : shown_(::isatty(::fileno(stderr)) == 1) {}

    bool Shown() const { return shown_; }
    // Draws text unless the last draw was less than a tenth of a second ago (or force).
    void Draw(const std::string& text, bool force = false) {
        if (!shown_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!force && drawn_ && now - lastDraw_ < std::chrono::milliseconds(100))
            return;
        lastDraw_ = now;
        drawn_ = true;
        std::fprintf(stderr, "\r%s\033[K", text.c_str());
        std::fflush(stderr);
    }
    void Clear() {
        if (drawn_) {
            std::fputs("\r\033[K", stderr);
            drawn_ = false;
        }
    }
    void Print(const std::string& message) {
        Clear();
        PrintError(message);
    }

  private:
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};

// Folder scans: the count of listed files as the status line, a stop on Ctrl+C.
class CliScanHost : public FolderScanHost {
  public:
    explicit CliScanHost(StatusLine& status) : status_(status) {}
    void ProcessPendingEvents() override {}
    bool StopRequested() const override { return gInterrupted != 0; }
    void ShowListCount(const std::string& text) override { status_.Draw(text); }

  private:
    StatusLine& status_;
};

std::string ByteText(std::int64_t bytes) {
    const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

// The progress dialog of a batch on the command line: a bar of the bytes converted, the files
// done of all, and the time taken, on the status line; failures printed as they happen.
class CliBatchProgress : public BatchProgress {
  public:
    CliBatchProgress(StatusLine& status, const FilesList& files)
        : status_(status), files_(files.size()), start_(std::chrono::steady_clock::now()) {
        if (status_.Shown())
            for (std::size_t i = 0; i < files.size(); ++i)
                totalBytes_ += std::max<std::int64_t>(0, FileSizeOf(files.Row(i).InputPath()));
    }

    void ProcessPendingEvents() override { Draw(false); }
    bool StopRequested() const override { return gInterrupted != 0; }
    ProgressTarget* Progress() override { return nullptr; }
    void SetCaption(const std::string&) override {}
    void SetInputLabel(const std::string&) override {}
    void SetOutputLabel(const std::string& path) override { OutputPath = path; }
    ProgressTarget& OverallBar() override { return overall_; }
    void RefreshPercentLabels() override {}
    void FileReached(std::size_t row, std::int64_t size) override {
        done_ = row;
        bytes_ += size;
    }
    void FileFailed(const std::string& path, const std::string& reason) override {
        status_.Print(path + ": " + reason);
    }
    // The last state, then the line is cleared for the summary.
    void Finish(bool complete) {
        if (complete)
            done_ = files_;
        Draw(true);
        status_.Clear();
    }

    std::string OutputPath;  // the output the run is at (the one a question is about)

  private:
    void Draw(bool force) {
        if (!status_.Shown())
            return;
        constexpr int kWidth = 24;
        const double share = totalBytes_ > 0
                                 ? std::min(1.0, static_cast<double>(bytes_) / totalBytes_)
                                 : (files_ ? static_cast<double>(done_) / files_ : 1.0);
        const int filled = static_cast<int>(share * kWidth);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - start_)
                                 .count();
        char tail[128];
        std::snprintf(tail, sizeof tail, "] %zu/%zu files  %s / %s  %lld:%02lld", done_, files_,
                      ByteText(bytes_).c_str(), ByteText(totalBytes_).c_str(),
                      static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
        status_.Draw("[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + tail,
                     force);
    }

    StatusLine& status_;
    std::size_t files_;
    std::size_t done_ = 0;
    std::int64_t bytes_ = 0;
    std::int64_t totalBytes_ = 0;
    std::chrono::steady_clock::time_point start_;
    ProgressBarState overall_;
};

// Answers the target-exists question as the options say: --overwrite is "Overwrite All",
// --skip-existing "Skip All", and without either each existing output is reported and skipped.
class CliConflictDialogs : public ConflictDialogs {
  public:
    CliConflictDialogs(const ConvertOptions& options, CliBatchProgress& progress,
                       StatusLine& status)
        : options_(options), progress_(progress), status_(status) {}

    int AskTargetExistsDialog(const TargetExistsQuestion&) override {
        if (options_.Overwrite)
            return kTargetOverwriteAll;
        if (options_.SkipExisting)
            return kTargetSkipAll;
        ++Reported;
        status_.Print(progress_.OutputPath +
                      ": exists; nothing written (use --overwrite to replace it or "
                      "--skip-existing to pass it over)");
        return kTargetButton2;
    }
    bool AskRenameDialog(const RenameQuestion&, std::string&) override { return false; }

    std::size_t Reported = 0;

  private:
    const ConvertOptions& options_;
    CliBatchProgress& progress_;
    StatusLine& status_;
};

// Lists the inputs as one batch: a file as given (whatever its extension), a folder as every
// HTML file of its tree. An input path is listed once however often it is named or found.
// Returns false when the scan was interrupted; sets anyFailed for unreadable folders.
bool ListInputs(const ConvertOptions& options, FilesList& files, StatusLine& status,
                bool& anyFailed) {
    const UiStrings strings;
    CliScanHost host(status);
    std::unordered_set<std::string> listed;
    auto add = [&](const FileRow& row) {
        if (listed.insert(row.InputPath()).second)
            files.InsertRow(row);
    };
    for (const auto& input : options.Inputs) {
        if (!IsExistingFolder(input)) {
            FileRow row;
            row.Filename = std::string(FileNamePart(input));
            row.Path = std::string(FolderPart(input));
            row.Size = FileSizeText(FileSizeOf(input));
            add(row);
            continue;
        }
        FilesList found;
        const FolderScanResult scan = ScanFolder(input, found, strings, host);
        for (const auto& folder : scan.UnreadableFolders) {
            status.Print(folder + ": folder cannot be read; passed over");
            anyFailed = true;
        }
        if (scan.Stopped) {
            status.Clear();
            PrintError(input + ": interrupted while listing; nothing converted");
            return false;
        }
        if (found.empty())
            status.Print("warning: " + input + ": no .htm or .html files found");
        for (std::size_t i = 0; i < found.size(); ++i)
            add(found.Row(i));
    }
    status.Clear();
    return true;
}

// Converts the inputs as one batch run; returns the exit status.
int RunBatch(const ConvertOptions& options, const ScriptTemplate& script) {
    StatusLine status;
    FilesList files;
    bool anyFailed = false;
    if (!ListInputs(options, files, status, anyFailed))
        return kExitFailed;

    CliBatchProgress progress(status, files);
    CliConflictDialogs dialogs(options, progress, status);
    const UiStrings strings;
    BatchJob job{files, script, options.Cleanup, strings, progress, dialogs};
    job.Mode = options.Block ? ConversionMode::Block : ConversionMode::File;
    const BatchResult result = BatchRun(job);
    progress.Finish(!result.Stopped);

    if (result.Stopped)
        PrintError(result.StoppedInput + ": interrupted; nothing written");
    std::fprintf(stderr, "velorith-cli: %zu converted, %zu skipped, %zu failed%s\n", result.Written,
                 result.Skipped, result.Failed, result.Stopped ? "; interrupted" : "");
    if (result.Failed > 0 || dialogs.Reported > 0 || result.Stopped)
        anyFailed = true;
    return anyFailed ? kExitFailed : kExitOk;
}

}  // namespace

int RunConvertCommand(const CliContext& context) {
    ConvertOptions options;
    if (const int status = ParseOptions(context.Args, options); status >= 0)
        return status;

    ScriptTemplate script;
    std::string error;
    if (!ChooseTemplate(context, options.TemplateChoice, script, error)) {
        PrintError(error);
        return kExitUsage;
    }

    // Without SA_RESTART, so a stop also ends a call that waits (a read of standard input).
    struct sigaction stop {};
    stop.sa_handler = OnInterrupt;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, nullptr);
    ::sigaction(SIGTERM, &stop, nullptr);
    if (!options.HasOutput)
        return RunBatch(options, script);

    // One input to a chosen output (a file or standard output).
    CliHost host;
    return ConvertOne(options.Inputs[0], options, script, host) ? kExitOk : kExitFailed;
}

}  // namespace velorith::cli
