/*
 * Implements the "check" subcommand: it reads the options, resolves the templates to check, runs
 * CheckTemplate on each in turn and prints one line per template, with details under --verbose.
 * Templates come either from every file of the templates folder, where one that fails to load is
 * reported in its turn, or from each -t, where one that cannot be chosen ends the command before
 * anything runs. Items, scripts and loadErrors are filled side by side, so index i names one
 * template in all three. The exit status is 1 if any template differs, could not run or could not
 * be loaded.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "cli/TemplateChoice.h"
#include "cli/TerminalStatus.h"
#include "core/ConversionHost.h"
#include "core/TemplateCheck.h"
#include "core/TemplateFile.h"

namespace velorith::cli {

namespace {

constexpr const char* kCheckUsage =
    "usage: velorith-cli check [options]\n"
    "\n"
    "Checks templates by running what they make: a sample page that holds every character a\n"
    "script language treats specially is converted as a file, the template's TestCommand runs\n"
    "the script in a fresh temporary folder, and what it prints must be the sample's lines.\n"
    "Prints one line per template: passed, differs (the first line that differs and the likely\n"
    "cause), could not run (command not found, exit status and the end of its standard error,\n"
    "time limit reached, output over the cap) or no test command set.\n"
    "\n"
    "options:\n"
    "  -t, --template NAME|FILE  a template name as 'velorith-cli templates' lists it, or a\n"
    "                            path to a template file; repeatable. Without it, every\n"
    "                            template of the templates folder\n"
    "  --time-limit SECONDS      the most a command may take, a compile step included\n"
    "                            (default 10)\n"
    "  --verbose                 print the whole script, its output and its standard error\n"
    "  -h, --help                show this help\n"
    "\n"
    "Exit status 0 when every template checked passed or has no test command, 1 when one\n"
    "differs or could not run, 2 on usage errors or an unusable template given with -t.\n";

// Pumps nothing; Ctrl+C stops the command that runs (and the check with it).
class CheckHost : public ConversionHost {
  public:
    void ProcessPendingEvents() override {}
    // Interrupted is set once Ctrl+C arrives after StopOnInterrupt, so a running test command sees
    // the stop.
    bool StopRequested() const override { return Interrupted(); }
    ProgressTarget* Progress() override { return nullptr; }
};

// text as lines for a person, each behind prefix, control characters visible; a script's
// CR before its LF is dropped (every script line has one).
std::string ShownLines(std::string_view text, bool dropCr) {
    std::string out;
    std::size_t at = 0;
    // For "a\r\nb" with dropCr this gives "  a\n" and "  b (no line break at the end)\n". A final
    // "\n" ends the loop with no extra empty line, and empty text gives an empty result.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        const bool broken = end != std::string_view::npos;
        if (!broken)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (dropCr && broken && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out += "  ";
        out += VisibleText(line);
        out += broken ? "\n" : " (no line break at the end)\n";
        // When there was no break, end is text.size(), so at passes the end and the loop stops.
        at = end + 1;
    }
    return out;
}

bool WriteOut(const std::string& text) {
    // False on a short write or a failed flush, so a closed pipe is noticed at once.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

struct CheckItem {
    std::string Name;
    // With -t, Path stays empty and Choice keeps the text as given. Without -t, Path is the
    // template file.
    std::string Path;  // empty: Choice holds the -t text
    std::string Choice;
};

}  // namespace

int RunCheckCommand(const CliContext& context) {
    ArgumentReader reader(context.Args, "check");
    std::vector<std::string> choices;
    bool verbose = false;
    TemplateCheckOptions options;
    while (reader.Next()) {
        const std::string& arg = reader.Current();
        std::string value;
        if (reader.IsOperand()) {
            PrintUsageError("check", "check takes templates with -t, got '" + arg + "'");
            return kExitUsage;
        } else if (reader.Is({"-h", "--help"})) {
            std::fputs(kCheckUsage, stdout);
            return kExitOk;
        } else if (reader.TakeValue({"-t", "--template"}, value)) {
            // When the reader itself failed, its failure is handled after the chain, which returns
            // the usage status.
            if (!reader.Failed() && value.empty()) {
                PrintUsageError("check", "-t needs a template name or file");
                return kExitUsage;
            }
            choices.push_back(value);
        } else if (reader.TakeValue({"--time-limit"}, value)) {
            char* end = nullptr;
            const double seconds = reader.Failed() ? 0 : std::strtod(value.c_str(), &end);
            // Rejects an empty value, trailing text such as "10s", zero, negatives, NaN (which
            // fails seconds > 0) and more than 86400 seconds. For example, "2.5" passes.
            if (!reader.Failed() &&
                (value.empty() || *end != '\0' || !(seconds > 0) || seconds > 86400)) {
                PrintUsageError("check", "--time-limit needs seconds above 0, got '" + value + "'");
                return kExitUsage;
            }
            options.Seconds = seconds;
        } else if (reader.Is({"--verbose"})) {
            verbose = true;
        } else {
            PrintUsageError("check", "unknown option '" + arg + "'");
            return kExitUsage;
        }
        if (reader.Failed())
            return kExitUsage;
    }

    // Every template is found before any runs, so a wrong name fails at once.
    std::vector<CheckItem> items;
    std::vector<ScriptTemplate> scripts;
    std::vector<std::string> loadErrors;
    if (choices.empty()) {
        std::vector<std::string> files;
        // files[i] is taken to be the file of names[i].
        const std::vector<std::string> names = ListProgramTemplates(context, &files);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string path = context.Locations.TemplatesFolder + files[i];
            ScriptTemplate script;
            std::string reason;
            // A template that does not load is recorded rather than ending the command, so the
            // others are still checked. An empty string means it loaded.
            loadErrors.push_back(LoadTemplateFile(path, script, &reason)
                                     ? std::string()
                                     : "could not run: not a usable template: " + reason);
            items.push_back({names[i], path, {}});
            scripts.push_back(std::move(script));
        }
        if (items.empty()) {
            PrintError("no templates in " + context.Locations.TemplatesFolder);
            return kExitFailed;
        }
    } else {
        for (const std::string& choice : choices) {
            ScriptTemplate script;
            std::string error;
            // An unusable -t ends the command with status 2 before any template runs, as the help
            // text says.
            if (!ChooseTemplate(context, choice, script, error)) {
                PrintError(error);
                return kExitUsage;
            }
            items.push_back({choice, {}, choice});
            scripts.push_back(std::move(script));
            // An empty error keeps loadErrors the same length as items.
            loadErrors.emplace_back();
        }
    }

    StopOnInterrupt();
    CheckHost host;
    options.Host = &host;
    int status = kExitOk;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string text = TerminalSafe(items[i].Name) + ": ";
        if (!loadErrors[i].empty()) {
            text += loadErrors[i] + "\n";
            status = kExitFailed;
            // If writing a load-error line fails, the loop stops and the status already set to
            // failed is returned.
            if (!WriteOut(text))
                break;
            continue;
        }
        const TemplateCheckResult result = CheckTemplate(scripts[i], options);
        text += DescribeCheckResult(result);
        // Passed and NoCommand leave the status at 0.
        if (result.Outcome == CheckOutcome::Differs || result.Outcome == CheckOutcome::CouldNotRun)
            status = kExitFailed;
        // NoCommand ran nothing, so there is no script, output or standard error to show.
        if (verbose && result.Outcome != CheckOutcome::NoCommand) {
            text += "  command: " + VisibleText(scripts[i].TestCommand) + "\n";
            // Only the script has CR LF lines, so only its CR is dropped. The output and standard
            // error show any CR as a visible character.
            text += "  script (lines end with CR LF):\n" + ShownLines(result.Script, true);
            text += "  output:\n" + ShownLines(result.Output, false);
            text += "  standard error (its end):\n" + ShownLines(result.Errors, false);
        }
        if (!WriteOut(text)) {
            PrintError("standard output: write failed");
            return kExitFailed;
        }
        // A Ctrl+C stops the remaining templates after the current line is printed, and the
        // command exits with status 1.
        if (Interrupted())
            return kExitFailed;
    }
    return status;
}

}  // namespace velorith::cli
