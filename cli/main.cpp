#include <cstdio>
#include <cstring>
#include <string>

#include "cli/CliCommon.h"
#include "config/FileLocations.h"
#include "core/ProgramFolder.h"
#include "core/Version.h"

namespace {

constexpr const char* kUsage =
    "usage: velorith-cli COMMAND [options] ...\n"
    "\n"
    "commands:\n"
    "  convert    convert HTML files or standard input into script source\n"
    "  email      print an HTML fragment that hides an e-mail address from harvesters\n"
    "  templates  list the templates, one name per line\n"
    "\n"
    "Run 'velorith-cli COMMAND --help' for the options of a command;\n"
    "'velorith-cli --version' prints the version.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace velorith::cli;
    if (argc < 2) {
        PrintError("no COMMAND given");
        std::fputs("Try 'velorith-cli --help'.\n", stderr);
        return kExitUsage;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (command == "--version") {
        std::printf("velorith-cli %s\n", velorith::kVersion);
        return kExitOk;
    }
    if (command != "convert" && command != "email" && command != "templates") {
        PrintError("unknown command '" + command + "'");
        std::fputs("Try 'velorith-cli --help'.\n", stderr);
        return kExitUsage;
    }
    CliContext context;
    context.Locations = velorith::FindFileLocations(velorith::ProgramFolder(argv[0]),
                                                    velorith::ProcessEnvironment());
    // Reported, not fatal: a conversion needs neither the settings nor the user's templates.
    // The command line reads the settings but never writes them.
    for (const std::string& problem :
         velorith::PrepareUserFolders(context.Locations, /*writesSettings=*/false))
        PrintError(problem);
    for (int i = 2; i < argc; ++i)
        context.Args.emplace_back(argv[i]);
    if (command == "convert")
        return RunConvertCommand(context);
    if (command == "email")
        return RunEmailCommand(context);
    return RunTemplatesCommand(context);
}
