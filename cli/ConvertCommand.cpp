#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "cli/TemplateChoice.h"
#include "core/ConversionEngine.h"
#include "core/FileIo.h"
#include "core/Lines.h"
#include "core/PathParts.h"

namespace velorith::cli {

namespace {

constexpr const char* kConvertUsage =
    "usage: velorith-cli convert [options] INPUT...\n"
    "\n"
    "Converts each HTML INPUT into script source, one print statement per line.\n"
    "\n"
    "options:\n"
    "  -t, --template NAME|FILE  a template name from Templates/ beside the program,\n"
    "                            or a path to a template file\n"
    "  -o, --output PATH         output path (one INPUT only); \"-\" writes to standard output\n"
    "  --block                   convert as a text block (framing by AddToBlock)\n"
    "  --remove-comments         remove HTML comments (style and script blocks are kept)\n"
    "  --remove-empty-rows       remove unnecessary spaces and empty rows\n"
    "  --overwrite               replace existing outputs\n"
    "  -h, --help                show this help\n"
    "\n"
    "Without -o an output is written beside its input, with the extension of the template.\n"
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
    CleanupOptions Cleanup;
    std::vector<std::string> Inputs;
};

// Parses the arguments; returns -1 to go on, or the exit status to end with.
int ParseOptions(const std::vector<std::string>& args, ConvertOptions& options) {
    bool onlyInputs = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                PrintError(std::string("option ") + name + " needs a value");
                return nullptr;
            }
            return &args[++i];
        };
        if (onlyInputs || arg == "-" || arg.empty() || arg[0] != '-') {
            options.Inputs.push_back(arg);
        } else if (arg == "--") {
            onlyInputs = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kConvertUsage, stdout);
            return kExitOk;
        } else if (arg == "-t" || arg == "--template") {
            const std::string* v = value("--template");
            if (!v)
                return kExitUsage;
            options.TemplateChoice = *v;
        } else if (arg.starts_with("--template=")) {
            options.TemplateChoice = arg.substr(11);
        } else if (arg == "-o" || arg == "--output") {
            const std::string* v = value("--output");
            if (!v)
                return kExitUsage;
            options.Output = *v;
            options.HasOutput = true;
        } else if (arg.starts_with("--output=")) {
            options.Output = arg.substr(9);
            options.HasOutput = true;
        } else if (arg == "--block") {
            options.Block = true;
        } else if (arg == "--remove-comments") {
            options.Cleanup.DeleteComments = true;
        } else if (arg == "--remove-empty-rows") {
            options.Cleanup.DeleteEmptyRows = true;
        } else if (arg == "--overwrite") {
            options.Overwrite = true;
        } else {
            PrintError("unknown option '" + arg + "'");
            std::fputs(kConvertUsage, stderr);
            return kExitUsage;
        }
    }
    if (options.Inputs.empty()) {
        PrintError("no INPUT given");
        std::fputs(kConvertUsage, stderr);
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
    for (const auto& input : options.Inputs) {
        if (input == "-" && !options.HasOutput) {
            PrintError("standard input (\"-\") needs -o");
            return kExitUsage;
        }
    }
    return -1;
}

bool ReadStandardInput(std::string& data) {
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        data.append(buffer, got);
    return !std::ferror(stdin);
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
            PrintError(output + ": exists; nothing written (use --overwrite to replace it)");
            return false;
        }
    }

    FileBuffer data;
    std::string reason;
    if (input == "-") {
        std::string text;
        if (!ReadStandardInput(text)) {
            PrintError("standard input: cannot be read");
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

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    CliHost host;
    bool anyFailed = false;
    for (const auto& input : options.Inputs) {
        if (!ConvertOne(input, options, script, host))
            anyFailed = true;
        if (host.StopRequested())
            break;
    }
    return anyFailed ? kExitFailed : kExitOk;
}

void PrintError(const std::string& message) {
    std::fprintf(stderr, "velorith-cli: %s\n", message.c_str());
}

}  // namespace velorith::cli
