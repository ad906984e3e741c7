/*
 * Runs the templates command. It accepts no argument except -h or --help, and it prints each
 * listed template name through TerminalSafe, one name per line.
 */
#include <cstdio>
#include <string>

#include "cli/CliCommon.h"
#include "cli/TemplateChoice.h"

namespace velorith::cli {

namespace {

constexpr const char* kTemplatesUsage =
    "usage: velorith-cli templates\n"
    "\n"
    "Lists the templates the program offers, one name per line, in its order: those in\n"
    "Templates/ beside the program, or, when installed, in ~/.local/share/velorith/Templates/\n"
    "($XDG_DATA_HOME). Each name can be given to 'convert -t NAME'.\n";

}  // namespace

int RunTemplatesCommand(const CliContext& context) {
    ArgumentReader reader(context.Args, "templates");
    // The first argument decides the outcome: help prints the usage, and anything else is a usage
    // error.
    while (reader.Next()) {
        if (reader.Is({"-h", "--help"})) {
            std::fputs(kTemplatesUsage, stdout);
            return kExitOk;
        }
        PrintUsageError("templates", "templates takes no argument, got '" + reader.Current() + "'");
        return kExitUsage;
    }
    std::string out;
    for (const std::string& name : ListProgramTemplates(context)) {
        out += TerminalSafe(name);
        out += '\n';
    }
    // The whole list is written in one call and then flushed, so a failed write or flush of
    // standard output ends in kExitFailed.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        PrintError("standard output: write failed");
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace velorith::cli
