#include <cstdio>
#include <string>

#include "cli/CliCommon.h"
#include "cli/TemplateChoice.h"

namespace velorith::cli {

namespace {

constexpr const char* kTemplatesUsage =
    "usage: velorith-cli templates\n"
    "\n"
    "Lists the templates in Templates/ beside the program, one name per line, in the order\n"
    "the program offers them. Each name can be given to 'convert -t NAME'.\n";

}  // namespace

int RunTemplatesCommand(const CliContext& context) {
    ArgumentReader reader(context.Args);
    while (reader.Next()) {
        if (reader.Is({"-h", "--help"})) {
            std::fputs(kTemplatesUsage, stdout);
            return kExitOk;
        }
        PrintError("templates takes no argument, got '" + reader.Current() + "'");
        std::fputs(kTemplatesUsage, stderr);
        return kExitUsage;
    }
    std::string out;
    for (const std::string& name : ListProgramTemplates(context)) {
        out += name;
        out += '\n';
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        PrintError("standard output: write failed");
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace velorith::cli
