// The program: one window, built, started up and run until it closes.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/FileLocations.h"
#include "core/ProgramFolder.h"
#include "core/Version.h"
#include "ui/FileDialogs.h"
#include "ui/Icons.h"
#include "ui/MainWindow.h"
#include "ui/Platform.h"
#include "ui/TerminationSignal.h"
#include "ui/WindowPrompts.h"

namespace {

// The help text names the manual, settings file and templates folder at the places
// FindFileLocations finds for this program folder and environment, so the paths printed differ
// between installs.
void PrintUsage(const velorith::FileLocations& locations) {
    std::printf(
        "usage: velorith [FILE...]\n"
        "\n"
        "Opens the Velorith window, which turns HTML into the source code of a scripting\n"
        "language. One HTML FILE opens on the Single File page, several are listed on the\n"
        "Files List page; other files are passed over.\n"
        "\n"
        "  -h, --help     print this help and exit\n"
        "  --version      print the version and exit\n"
        "\n"
        "The manual (F1 in the window): %s\n"
        "Settings: %s\n"
        "Templates: %s\n"
        "The command-line tool: velorith-cli --help. Manual pages: velorith(1), velorith-cli(1).\n",
        locations.ManualFile.c_str(), locations.SettingsFile.c_str(),
        locations.TemplatesFolder.c_str());
}

// The hidden check the install tests run: every picture of the window draws.
int CheckPictures() {
    // Each problem goes to standard error and any problem makes the exit status 1, so a test
    // script can check the status alone.
    const std::vector<std::string> problems = velorith::PictureProblems();
    for (const std::string& problem : problems)
        std::fprintf(stderr, "velorith: %s\n", problem.c_str());
    if (!problems.empty())
        return 1;
    std::printf("velorith: all pictures draw\n");
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so that they work without a display.
    bool checkPictures = false;
    // Every argument is scanned and --version or --help ends the program at once, so either one
    // wins over --check-pictures wherever it stands.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("velorith %s\n", velorith::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(velorith::FindFileLocations(velorith::ProgramFolder(argv[0]),
                                                   velorith::ProcessEnvironment()));
            return 0;
        }
        if (std::strcmp(argv[i], "--check-pictures") == 0)
            checkPictures = true;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velorith"));
    // The picture check runs only once the QApplication exists, and it returns without building a
    // window.
    if (checkPictures)
        return CheckPictures();

    QStringList arguments = QApplication::arguments();
    // Drops the program's own path, leaving only the file arguments.
    arguments.removeFirst();

    // A second start hands its files to the running window and ends; it builds no window and
    // writes no file, since the settings belong to the running instance.
    velorith::QtPlatform desktop;
    if (!desktop.AcquireSingleInstanceGuard()) {
        // Relative file paths are made absolute against this process's working folder, since the
        // running instance may have another.
        const std::string failure = desktop.HandOverToRunningInstance(
            velorith::AbsolutePaths(arguments, QDir::currentPath()));
        // An empty failure text means the hand-over worked.
        if (failure.empty())
            return 0;
        std::fprintf(stderr, "velorith: %s\n", failure.c_str());
        return 1;
    }

    // The locations are found and the user folders prepared only after the guard is held, so a
    // second start never touches them.
    velorith::FileLocations locations = velorith::FindFileLocations(
        velorith::ProgramFolder(argv[0]), velorith::ProcessEnvironment());
    // The folder problems are kept and reported only after StartUp, once the window exists to show
    // them.
    const std::vector<velorith::FolderProblem> problems = velorith::PrepareUserFolders(locations);

    velorith::QtFileDialogs dialogs;
    velorith::QtPrompts prompts;
    velorith::MainWindow window(std::move(locations), {desktop, dialogs, prompts});
    // The dialogs must exist before the window that is given them, so their owner can only be set
    // once the window is built.
    dialogs.SetOwner(&window);
    prompts.SetOwner(&window);
    velorith::TerminationSignal termination(&window);
    window.StartUp(arguments);
    window.ReportFileProblems(problems);
    return QApplication::exec();
}
