#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/FileConversion.h"
#include "batch/FilesList.h"
#include "batch/FolderScan.h"
#include "batch/OutputConflicts.h"
#include "batch/ParallelRun.h"
#include "cli/CliCommon.h"
#include "cli/CliConflicts.h"
#include "cli/OutputFolders.h"
#include "cli/TemplateChoice.h"
#include "cli/TerminalStatus.h"
#include "cli/WatchMode.h"
#include "core/ConversionEngine.h"
#include "core/FileQueries.h"
#include "core/FileReads.h"
#include "core/FileWrites.h"
#include "core/Lines.h"
#include "core/PathParts.h"
#include "core/TemplateFile.h"
#include "core/UiStrings.h"

namespace velorith::cli {

namespace {

constexpr const char* kConvertUsage =
    "usage: velorith-cli convert [options] INPUT...\n"
    "\n"
    "Converts each HTML INPUT into script source, one print statement per line. An INPUT\n"
    "that is a folder stands for every .htm and .html file in its tree.\n"
    "\n"
    "options:\n"
    "  -t, --template NAME|FILE  a template name as 'velorith-cli templates' lists it,\n"
    "                            or a path to a template file\n"
    "  -o, --output PATH         output path (one INPUT only); \"-\" writes to standard output\n"
    "  -d, --output-dir DIR      outputs go into DIR instead of beside their inputs: a file\n"
    "                            INPUT's output lands in DIR, a folder INPUT keeps its tree\n"
    "                            below DIR (site/a/b.html given as site becomes DIR/a/b.js);\n"
    "                            missing folders are made\n"
    "  --block                   convert as a text block (framing by AddToBlock)\n"
    "  --remove-comments         remove HTML comments (style, script and textarea\n"
    "                            blocks are kept)\n"
    "  --remove-empty-rows       remove unnecessary spaces and empty rows (spaces and\n"
    "                            tabs in pre, textarea, style and script blocks stay)\n"
    "  --overwrite               replace existing outputs\n"
    "  --skip-existing           pass over inputs whose output exists, quietly\n"
    "  -u, --update              convert an INPUT only when its output is missing or older\n"
    "                            than the INPUT or the template file, replacing an older\n"
    "                            output (as make and cp -u do)\n"
    "  --files-from FILE         read more INPUTs from FILE, one per line (\"-\": standard\n"
    "                            input); a line is a name as it stands, blanks included\n"
    "  -0, --null                the --files-from list is separated by NUL bytes, as\n"
    "                            'find -print0' writes it\n"
    "  -j, --jobs N              convert N files at a time, on N threads (default: the\n"
    "                            number of cores; 1 converts one after another); outputs,\n"
    "                            messages and the summary are the same whatever N\n"
    "  -q, --quiet               print nothing but failures (no progress, warnings or\n"
    "                            summary)\n"
    "  -v, --verbose             one line per file: INPUT -> OUTPUT, or why it was passed\n"
    "                            over\n"
    "  -w, --watch               after the first run, convert each INPUT again when it\n"
    "                            changes (new files in a folder INPUT too), and every INPUT\n"
    "                            when the template file changes, until Ctrl+C\n"
    "  -h, --help                show this help\n"
    "\n"
    "Without -o the inputs are converted as one batch, in order of their file names, each\n"
    "output beside its input (or below -d DIR) with the extension of the template; an\n"
    "existing output is reported and passed over unless --overwrite or --skip-existing is\n"
    "given. Two inputs that would write one output are an error before anything is written\n"
    "(page.htm and page.html both make page.js). An output name\n"
    "that is a symbolic link is never written in a batch. A folder scan enters no linked\n"
    "folder and takes a linked file only when it ends inside the folder. A link given with -o\n"
    "is resolved and its target written. A progress bar is shown on standard error when it is\n"
    "a terminal, and a summary line at the end.\n"
    "INPUT \"-\" reads standard input (1 GiB at most) and needs -o.\n"
    "With --watch the first run treats existing outputs as the options say; after it each\n"
    "change is converted once the file has been quiet for a moment, one line per file, and\n"
    "an output the watch wrote is replaced (it is out of date), while any other existing\n"
    "output is still treated as the options say. Failures are reported and the watch goes\n"
    "on; a deleted INPUT keeps its output. Ctrl+C ends the watch with status 0.\n";

// The command line has no window: nothing to pump, no bar, a stop on Ctrl+C.
class CliHost : public ConversionHost {
  public:
    void ProcessPendingEvents() override {}
    bool StopRequested() const override { return Interrupted(); }
    ProgressTarget* Progress() override { return nullptr; }
    const std::atomic<bool>* PlainStopFlag() const override { return InterruptFlag(); }
};

struct ConvertOptions {
    std::string TemplateChoice;
    std::string Output;
    bool HasOutput = false;
    bool Block = false;
    bool Overwrite = false;
    bool SkipExisting = false;
    bool Quiet = false;
    bool Verbose = false;
    bool Update = false;
    std::string TemplateFile;                  // the template's file, for --update; empty for none
    std::optional<std::int64_t> TemplateTime;  // when it was changed, read once for --update
    std::string FilesFrom;                     // a list of more inputs; "-" for standard input
    bool HasFilesFrom = false;
    bool NulSeparated = false;
    std::string OutputDir;  // -d: where the outputs go; empty: beside their inputs
    bool HasOutputDir = false;
    unsigned Jobs = 0;  // threads converting at a time; 0 until parsed (then the cores)
    bool Watch = false;
    WatchRound* Round = nullptr;  // a watch's conversion: which inputs, and what it wrote
    CleanupOptions Cleanup;
    std::vector<std::string> Inputs;
};

// Adds the names of a --files-from list to inputs: one per line (or per NUL with nul), taken
// byte for byte; empty entries are no names. False after saying why the list cannot be read.
bool ReadFilesFrom(const std::string& list, bool nul, std::vector<std::string>& inputs) {
    std::string text;
    std::string reason;
    const bool read = list == "-" ? ReadStandardInput(text, &reason, Interrupted)
                                  : ReadFileWhole(list, text, &reason);
    if (!read) {
        PrintError((list == "-" ? std::string("standard input") : list) +
                   ": the list of inputs cannot be read: " + reason);
        return false;
    }
    const char separator = nul ? '\0' : '\n';
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(separator, from);
        if (end == std::string::npos)
            end = text.size();
        if (end > from)
            inputs.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return true;
}

// The most threads -j may ask for: more would only wait for the disk.
constexpr unsigned kMostJobs = 256;

// The threads a run uses when -j is not given: one per core.
unsigned CoreCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

// -j's value: a whole number from 1 to kMostJobs. False after saying what is wrong.
bool ParseJobs(const std::string& text, unsigned& jobs) {
    unsigned value = 0;
    bool ok = !text.empty() && text.size() <= 4;
    for (const char c : text)
        ok = ok && c >= '0' && c <= '9';
    if (ok)
        value = static_cast<unsigned>(std::stoul(text));
    if (!ok || value < 1 || value > kMostJobs) {
        PrintUsageError("convert", "--jobs needs a whole number from 1 to " +
                                       std::to_string(kMostJobs) + ", not '" + text + "'");
        return false;
    }
    jobs = value;
    return true;
}

// Parses the arguments; returns -1 to go on, or the exit status to end with.
int ParseOptions(const std::vector<std::string>& args, ConvertOptions& options) {
    ArgumentReader reader(args, "convert");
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
        } else if (reader.TakeValue({"-d", "--output-dir"}, options.OutputDir)) {
            options.HasOutputDir = true;
        } else if (std::string jobs; reader.TakeValue({"-j", "--jobs"}, jobs)) {
            if (!ParseJobs(jobs, options.Jobs))
                return kExitUsage;
        } else if (reader.TakeValue({"--files-from"}, options.FilesFrom)) {
            options.HasFilesFrom = true;
        } else if (reader.Is({"-0", "--null"})) {
            options.NulSeparated = true;
        } else if (reader.Is({"-q", "--quiet"})) {
            options.Quiet = true;
        } else if (reader.Is({"-v", "--verbose"})) {
            options.Verbose = true;
        } else if (reader.Is({"-u", "--update"})) {
            options.Update = true;
        } else if (reader.Is({"-w", "--watch"})) {
            options.Watch = true;
        } else {
            PrintUsageError("convert", "unknown option '" + arg + "'");
            return kExitUsage;
        }
        if (reader.Failed())
            return kExitUsage;
    }
    if (options.NulSeparated && !options.HasFilesFrom) {
        PrintUsageError("convert", "-0 needs --files-from");
        return kExitUsage;
    }
    if (options.HasFilesFrom) {
        if (options.FilesFrom.empty()) {
            PrintUsageError("convert", "--files-from needs a path");
            return kExitUsage;
        }
        for (const auto& input : options.Inputs) {
            if (input == "-" && options.FilesFrom == "-") {
                PrintUsageError("convert", "standard input cannot be both an INPUT and the list");
                return kExitUsage;
            }
        }
        // A list that names nothing (a find that found nothing) is no mistake: nothing to do.
        if (!ReadFilesFrom(options.FilesFrom, options.NulSeparated, options.Inputs))
            return kExitUsage;
    }
    if (options.Inputs.empty() && (!options.HasFilesFrom || options.HasOutput)) {
        PrintUsageError("convert", "no INPUT given");
        return kExitUsage;
    }
    // An output older than what it is made of is out of date: replaced, as make and cp -u do.
    if (options.Update && !options.SkipExisting)
        options.Overwrite = true;
    if (options.Quiet && options.Verbose) {
        PrintUsageError("convert", "--quiet and --verbose exclude each other");
        return kExitUsage;
    }
    if (options.Overwrite && options.SkipExisting) {
        PrintUsageError("convert", "--overwrite and --skip-existing exclude each other");
        return kExitUsage;
    }
    if (options.Jobs == 0)
        options.Jobs = CoreCount();
    if (options.HasOutputDir) {
        if (options.OutputDir.empty()) {
            PrintUsageError("convert", "--output-dir needs a path");
            return kExitUsage;
        }
        if (options.HasOutput) {
            PrintUsageError("convert", "-o and --output-dir exclude each other");
            return kExitUsage;
        }
        if (IsExistingEntry(options.OutputDir) && !IsExistingFolder(options.OutputDir)) {
            PrintUsageError("convert", options.OutputDir + ": the output folder is not a folder");
            return kExitUsage;
        }
        // A link named as the output folder is the user's own choice: resolved once, here.
        std::string named = options.OutputDir;
        while (named.size() > 1 && named.back() == '/')
            named.pop_back();
        if (IsSymbolicLink(named)) {
            options.OutputDir = FullyResolvedPath(named);
            if (options.OutputDir.empty()) {
                PrintUsageError("convert",
                                named + ": the output folder is a link that leads nowhere");
                return kExitUsage;
            }
        }
    }
    if (options.HasOutput && options.Inputs.size() > 1) {
        PrintUsageError("convert", "-o takes one INPUT only");
        return kExitUsage;
    }
    if (options.HasOutput && options.Output.empty()) {
        PrintUsageError("convert", "-o needs a path");
        return kExitUsage;
    }
    if (options.HasOutput && options.Inputs[0] != "-" && IsExistingFolder(options.Inputs[0])) {
        PrintUsageError("convert", "-o takes one INPUT file, not a folder");
        return kExitUsage;
    }
    for (const auto& input : options.Inputs) {
        if (input == "-" && !options.HasOutput) {
            PrintUsageError("convert", "standard input (\"-\") needs -o");
            return kExitUsage;
        }
        if (input == "-" && options.Watch) {
            PrintUsageError("convert", "--watch cannot watch standard input (\"-\")");
            return kExitUsage;
        }
    }
    if (options.Watch && options.HasOutput && options.Output == "-") {
        PrintUsageError("convert", "--watch cannot write to standard output (-o -)");
        return kExitUsage;
    }
    return -1;
}

// Standard output as a draining output: large plain writes; a failed write is remembered.
class StandardOutputBytes : public ByteOutput {
  public:
    StandardOutputBytes() : ByteOutput(OutputBuffer::Drained) {}
    bool Finish() {
        Flush();
        return ok_ && std::fflush(stdout) == 0;
    }

  protected:
    void Drain(std::string_view bytes) override {
        if (ok_ && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
            ok_ = false;
    }

  private:
    bool ok_ = true;
};

// The most read from standard input; tests set a smaller limit through the environment.
std::uint64_t StandardInputLimit() {
    const char* given = std::getenv("VELORITH_TEST_STDIN_LIMIT");
    if (given && *given) {
        char* end = nullptr;
        const unsigned long long most = std::strtoull(given, &end, 10);
        if (*end == '\0')
            return most;
    }
    return kStandardInputLimit;
}

// With --update: the output exists and is no older than its input and the template file, so
// there is nothing to convert. A time that cannot be read counts as changed.
bool IsUpToDate(const std::string& input, const std::string& output,
                const ConvertOptions& options) {
    if (!options.Update || input == "-" || output == "-")
        return false;
    const std::optional<std::int64_t> made = ModifiedTimeOf(output);
    const std::optional<std::int64_t> source = ModifiedTimeOf(input);
    if (!made || !source || *made < *source)
        return false;
    if (options.TemplateFile.empty())
        return true;
    return options.TemplateTime && *made >= *options.TemplateTime;
}

// Converts one input to the output -o names; returns false (after saying why) when it failed.
bool ConvertToNamedOutput(const std::string& input, const ConvertOptions& options,
                          const ScriptTemplate& script, ConversionHost& host) {
    const bool fromStdin = input == "-";
    const std::string shownInput = fromStdin ? "standard input" : input;
    std::string output = options.HasOutput ? options.Output : OutputPathFor(input, script.FileExt);
    const bool toStdout = output == "-";
    // A link named with -o is the user's own choice: resolved once, its target is written.
    if (!toStdout) {
        std::string resolved;
        std::string reason;
        if (!ResolveChosenOutput(output, resolved, &reason)) {
            PrintError(output + ": cannot be written: " + reason);
            return false;
        }
        output = std::move(resolved);
    }

    if (IsUpToDate(input, output, options)) {
        if (options.Verbose)
            PrintError(shownInput + ": up to date");
        return true;
    }
    // An existing output is met as in a batch: the options answer the question about it.
    // --overwrite replaces whatever is there, also a file that appears during the conversion.
    StatusLine status;
    CliConflictDialogs answers({options.Overwrite, options.SkipExisting}, status);
    ConflictFlags flags{options.Overwrite, false, false};
    // The outcome when the output settles it (passed over or refused); none: convert.
    auto settled = [&](bool appeared) -> std::optional<bool> {
        if (toStdout)
            return std::nullopt;
        const OutputResolution resolved =
            ResolveExistingOutput(output, {ConflictForm::BatchForm, flags, &answers, appeared});
        if (resolved.Step == OutputStep::Write)
            return std::nullopt;
        if (resolved.Step == OutputStep::Fail) {
            PrintError(output + ": " + EnglishFailureReason(resolved.Failure.Kind, {}));
            return false;
        }
        // Without --skip-existing the existing output has been reported: a failure.
        if (answers.Reported > 0)
            return false;
        if (options.Verbose)
            PrintError(shownInput + ": passed over; " + output + " exists");
        return true;
    };
    if (const std::optional<bool> outcome = settled(false))
        return *outcome;

    FileBuffer data;
    if (fromStdin) {
        std::string text;
        std::string reason;
        if (!ReadStandardInput(text, &reason, Interrupted, StandardInputLimit())) {
            PrintError(reason.starts_with("is larger than")
                           ? "standard input " + reason
                           : "standard input: cannot be read: " + reason);
            return false;
        }
        data.Text = std::make_shared<std::string>(std::move(text));
    }
    StandardOutputBytes sink;
    const ConversionMode mode = options.Block ? ConversionMode::Block : ConversionMode::File;
    FileConversionJob job{shownInput, output, mode, script, options.Cleanup, host};
    job.Input = fromStdin ? &data : nullptr;
    job.Output = toStdout ? &sink : nullptr;
    // Seen missing just now: one that appears during the conversion is not replaced.
    job.Rules.MustBeNew = !flags.OverwriteAll;
    FileConversionResult result = ConvertOneFile(job);
    data = {};
    if (toStdout && !sink.Finish()) {
        PrintError("standard output: write failed");
        return false;
    }
    switch (result.Outcome) {
        case FileOutcome::Written:
            if (options.Verbose)
                PrintError(shownInput + " -> " + (toStdout ? "standard output" : output));
            if (result.TextEnd.Cut())
                if (!options.Quiet)
                    PrintError("warning: " + shownInput + ": " +
                               TextEndWarning(result.TextEnd, UiStrings()));
            return true;
        case FileOutcome::Stopped:
            // Standard output has had what was converted; a file output is left as it was.
            if (!toStdout)
                PrintError(shownInput + ": interrupted; nothing written");
            return false;
        case FileOutcome::Failed:
            break;
    }
    if (result.Kind == FailureKind::OutputAppeared)
        if (const std::optional<bool> outcome = settled(true))
            return *outcome;
    PrintError(result.Path + ": " + EnglishFailureReason(result.Kind, result.Cause));
    return false;
}

// Lists the inputs as one batch: a file as given (whatever its extension), a folder as every
// HTML file of its tree. A file is listed once however often and by whichever names (links,
// "./a.html", hard links) it is named or found: the first name counts. Returns false when the
// scan was interrupted; sets anyFailed for unreadable folders. With --output-dir, outputFolders
// gets the folder each listed input's output goes into, by input path.
bool ListInputs(const ConvertOptions& options, FilesList& files, StatusLine& status,
                bool& anyFailed, std::unordered_map<std::string, std::string>& outputFolders) {
    const UiStrings strings;
    CliScanHost host(status);
    std::unordered_set<std::string> listed;  // names of files that cannot be reached
    std::set<FileId> listedFiles;
    auto add = [&](const FileRow& row, const std::string& treeRoot) {
        const std::string path = row.InputPath();
        if (options.Round && !options.Round->Takes(path))
            return;
        const bool first = [&] {
            if (FileId file; FileIdOf(path, file))
                return listedFiles.insert(file).second;
            return listed.insert(path).second;
        }();
        if (!first)
            return;
        files.InsertRow(row);
        if (options.HasOutputDir)
            outputFolders.emplace(path, OutputFolderUnder(options.OutputDir, treeRoot, row.Path));
    };
    for (const auto& input : options.Inputs) {
        if (!IsExistingFolder(input)) {
            FileRow row;
            row.Filename = std::string(FileNamePart(input));
            row.Path = std::string(FolderPart(input));
            row.Size = std::max<std::int64_t>(0, FileSizeOf(input));
            add(row, {});
            continue;
        }
        FilesList found;
        const FolderScanResult scan = ScanFolder(input, found, strings, host);
        for (const auto& folder : scan.UnreadableFolders) {
            status.Print(folder + ": folder cannot be read; passed over");
            anyFailed = true;
        }
        // Not converted on purpose, so no failure: the tree's owner may have put them there.
        for (const auto& link : scan.PassedOverLinks)
            status.Warn(link.Path + ": " + link.Reason);
        if (scan.Stopped) {
            status.Clear();
            PrintError(input + ": interrupted while listing; nothing converted");
            return false;
        }
        if (found.empty())
            status.Warn(input + ": no .htm or .html files found");
        for (std::size_t i = 0; i < found.size(); ++i)
            add(found.Row(i), input);
    }
    status.Clear();
    return true;
}

// Converts the inputs as one batch run; returns the exit status.
int RunBatch(const ConvertOptions& options, const ScriptTemplate& script) {
    StatusLine status;
    if (options.Quiet)
        status.SetQuiet();
    FilesList files;
    bool anyFailed = false;
    std::unordered_map<std::string, std::string> folderOf;
    if (!ListInputs(options, files, status, anyFailed, folderOf))
        return kExitFailed;
    // The output of an input, beside it or below the output folder.
    auto outputOf = [&](const std::string& input) {
        const std::string beside = OutputPathFor(input, script.FileExt);
        const auto at = folderOf.find(input);
        return at == folderOf.end() ? beside : at->second + std::string(FileNamePart(beside));
    };

    // One output written twice would keep only the last input's text (and with several jobs,
    // either one's): refused before anything is written.
    {
        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
        inputs.reserve(files.size());
        outputs.reserve(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            inputs.push_back(files.Row(i).InputPath());
            outputs.push_back(outputOf(inputs.back()));
        }
        if (const OutputClash clash = FindOutputClash(inputs, outputs); clash.Found()) {
            PrintError(clash.First + " and " + clash.Second + " would both be written to " +
                       clash.Output + "; nothing converted");
            return kExitUsage;
        }
        if (options.HasOutputDir) {
            std::vector<std::string> folders;
            folders.reserve(outputs.size());
            for (const std::string& output : outputs)
                folders.emplace_back(FolderPart(output));
            std::string error;
            if (!MakeOutputFolders(options.OutputDir, folders, error)) {
                PrintError(error);
                return kExitFailed;
            }
        }
    }

    // Up-to-date inputs leave the list before the run: counted apart, never asked about.
    std::size_t upToDate = 0;
    FilesList stale;
    if (options.Update) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string input = files.Row(i).InputPath();
            const std::string output = outputOf(input);
            if (IsUpToDate(input, output, options)) {
                ++upToDate;
                if (options.Verbose)
                    status.Print(input + ": up to date");
            } else {
                stale.InsertRow(files.Row(i));
            }
        }
    }
    const FilesList& toRun = options.Update ? stale : files;
    CliBatchProgress progress(status, toRun);
    progress.Verbose = options.Verbose;
    progress.Written = options.Round ? &options.Round->Written : nullptr;
    progress.QuietSkips = options.SkipExisting;
    CliConflictDialogs dialogs({options.Overwrite, options.SkipExisting}, status);
    const UiStrings strings;
    BatchJob job{toRun, script, options.Cleanup, strings, progress, dialogs};
    job.Mode = options.Block ? ConversionMode::Block : ConversionMode::File;
    std::vector<std::string> outputFolders;
    if (options.HasOutputDir) {
        outputFolders.reserve(toRun.size());
        for (std::size_t i = 0; i < toRun.size(); ++i)
            outputFolders.push_back(folderOf.at(toRun.Row(i).InputPath()));
        job.OutputFolders = &outputFolders;
    }
    const ExistingOutputs existing = options.Overwrite      ? ExistingOutputs::Overwrite
                                     : options.SkipExisting ? ExistingOutputs::Skip
                                                            : ExistingOutputs::Report;
    const BatchResult result = options.Jobs > 1 && toRun.size() > 1
                                   ? ParallelBatchRun(job, options.Jobs, existing, CoreCount())
                                   : BatchRun(job);
    progress.Finish(!result.Stopped);
    // Named, never acted on: only the user can tell which file each belonged to.
    for (const std::string& kept : result.KeptByInterruptedRuns)
        status.Warn(kept + ": " + strings.Text(TextKey::KeptByInterruptedRun));

    if (result.Stopped)
        PrintError(result.StoppedInput + ": interrupted; nothing written");
    // Files cut at a NUL byte are among the converted ones, counted again as warned about.
    const std::string warned =
        result.CutFiles.empty()
            ? std::string()
            : " (" + std::to_string(result.CutFiles.size()) + " with a warning)";
    const std::string undone =
        result.Cancelled ? "; cancelled: " + std::to_string(result.Deleted) + " deleted, " +
                               std::to_string(result.Restored) + " restored, " +
                               std::to_string(result.NotRestored) + " not restored"
                         : std::string();
    if (!options.Quiet)
        std::fprintf(stderr, "velorith-cli: %zu converted%s, %s%zu skipped, %zu failed%s%s\n",
                     result.Written, warned.c_str(),
                     options.Update ? (std::to_string(upToDate) + " up to date, ").c_str() : "",
                     result.Skipped, result.Failed, result.Stopped ? "; interrupted" : "",
                     undone.c_str());
    if (result.Failed > 0 || dialogs.Reported > 0 || result.Stopped)
        anyFailed = true;
    return anyFailed ? kExitFailed : kExitOk;
}

// A watch converts through the batch (or the one -o output) with the options given; outputs
// the watch wrote itself are replaced, and after the first run each file is one line.
class ConvertWatcher : public WatchConverter {
  public:
    ConvertWatcher(ConvertOptions& options, ScriptTemplate& script)
        : options_(options), script_(script) {}

    void Convert(WatchRound& round) override {
        ConvertOptions again = options_;
        again.Round = &round;
        if (round.Replace) {
            again.Overwrite = true;
            again.SkipExisting = false;
            again.Update = false;
        }
        if (!round.First) {
            again.Verbose = !options_.Quiet;
            again.Quiet = true;  // no bar, no summary: the file's own line says it all
        }
        if (!options_.HasOutput) {
            RunBatch(again, script_);
            return;
        }
        CliHost host;
        if (round.Takes(options_.Inputs[0]) &&
            ConvertToNamedOutput(options_.Inputs[0], again, script_, host))
            if (std::string output; ResolveChosenOutput(options_.Output, output, nullptr))
                round.Written.emplace_back(options_.Inputs[0], output);
    }

    bool ReloadTemplate(bool& outputsMoved) override {
        ScriptTemplate fresh;
        std::string reason;
        if (!LoadTemplateFile(options_.TemplateFile, fresh, &reason)) {
            PrintError(options_.TemplateFile + ": not a usable template: " + reason +
                       "; the one read before stays in use");
            return false;
        }
        outputsMoved = fresh.FileExt != script_.FileExt;
        script_ = std::move(fresh);
        if (options_.Update)
            options_.TemplateTime = ModifiedTimeOf(options_.TemplateFile);
        return true;
    }

    bool StopRequested() const override { return Interrupted(); }

  private:
    ConvertOptions& options_;
    ScriptTemplate& script_;
};

}  // namespace

int RunConvertCommand(const CliContext& context) {
    ConvertOptions options;
    if (const int status = ParseOptions(context.Args, options); status >= 0)
        return status;

    ScriptTemplate script;
    std::string error;
    if (!ChooseTemplate(context, options.TemplateChoice, script, error, &options.TemplateFile)) {
        PrintError(error);
        return kExitUsage;
    }
    if (options.Update && !options.TemplateFile.empty())
        options.TemplateTime = ModifiedTimeOf(options.TemplateFile);

    StopOnInterrupt();
    if (options.Watch) {
        ConvertWatcher converter(options, script);
        return RunWatch({options.Inputs, options.TemplateFile, options.Quiet}, converter);
    }
    if (!options.HasOutput)
        return RunBatch(options, script);

    // One input to a chosen output (a file or standard output).
    CliHost host;
    return ConvertToNamedOutput(options.Inputs[0], options, script, host) ? kExitOk : kExitFailed;
}

}  // namespace velorith::cli
