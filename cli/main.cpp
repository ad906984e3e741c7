#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "config/FileLocations.h"
#include "core/ProgramFolder.h"
#include "core/Version.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include "core/Utf8Path.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: velorith-cli COMMAND [options] ...\n"
    "\n"
    "commands:\n"
    "  check      run each template's test command on a sample page and compare the output\n"
    "  convert    convert HTML files or standard input into script source\n"
    "  email      print an HTML fragment that hides an e-mail address from harvesters\n"
    "  templates  list the templates, one name per line\n"
    "\n"
    "Run 'velorith-cli COMMAND --help' for the options of a command;\n"
    "'velorith-cli --version' prints the version.\n";

// The arguments as UTF-8. Windows hands main() the ANSI code page's version, which loses every
// character outside it, so they are read again from the wide command line there.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        std::vector<std::string> args;
        for (int i = 0; i < count; ++i)
            args.push_back(velorith::Utf8FromWide(wide[i]));
        ::LocalFree(wide);
        return args;
    }
#endif
    return std::vector<std::string>(argv, argv + argc);
}

// Script source, templates and the list are bytes: no CR added before LF, no stop at Ctrl+Z.
void UseBinaryStandardStreams() {
#ifdef _WIN32
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velorith::cli;
    UseBinaryStandardStreams();
    const std::vector<std::string> args = Utf8Arguments(argc, argv);
    argc = static_cast<int>(args.size());
    if (argc < 2) {
        PrintError("no COMMAND given");
        std::fputs("Try 'velorith-cli --help'.\n", stderr);
        return kExitUsage;
    }
    const std::string& command = args[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (command == "--version") {
        std::printf("velorith-cli %s\n", velorith::kVersion);
        return kExitOk;
    }
    if (command != "check" && command != "convert" && command != "email" &&
        command != "templates") {
        PrintError("unknown command '" + command + "'");
        std::fputs("Try 'velorith-cli --help'.\n", stderr);
        return kExitUsage;
    }
    CliContext context;
    context.Locations = velorith::FindFileLocations(velorith::ProgramFolder(args[0].c_str()),
                                                    velorith::ProcessEnvironment());
    // Reported, not fatal: a conversion needs neither the settings nor the user's templates.
    // The command line reads the settings but never writes them.
    for (const velorith::FolderProblem& problem :
         velorith::PrepareUserFolders(context.Locations, /*writesSettings=*/false))
        PrintError(velorith::FolderProblemText(problem, velorith::UiStrings()));
    context.Args.assign(args.begin() + 2, args.end());
    if (command == "check")
        return RunCheckCommand(context);
    if (command == "convert")
        return RunConvertCommand(context);
    if (command == "email")
        return RunEmailCommand(context);
    return RunTemplatesCommand(context);
}
