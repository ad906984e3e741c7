#include <cstdio>
#include <cstring>
#include <string>

#include "cli/CliCommon.h"
#include "core/ProgramFolder.h"

namespace {

constexpr const char* kUsage =
    "usage: velorith-cli COMMAND [options] ...\n"
    "\n"
    "commands:\n"
    "  convert    convert HTML files or standard input into script source\n"
    "  email      print an HTML fragment that hides an e-mail address from harvesters\n"
    "  templates  list the templates beside the program, one name per line\n"
    "\n"
    "Run 'velorith-cli COMMAND --help' for the options of a command.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace velorith::cli;
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    CliContext context;
    context.ProgramFolder = velorith::ProgramFolder(argv[0]);
    for (int i = 2; i < argc; ++i)
        context.Args.emplace_back(argv[i]);
    if (command == "convert")
        return RunConvertCommand(context);
    if (command == "email")
        return RunEmailCommand(context);
    if (command == "templates")
        return RunTemplatesCommand(context);
    PrintError("unknown command '" + command + "'");
    std::fputs(kUsage, stderr);
    return kExitUsage;
}
