// The program: one window, built, started up and run until it closes.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

#include "config/FileLocations.h"
#include "core/ProgramFolder.h"
#include "core/Version.h"
#include "ui/FileDialogs.h"
#include "ui/MainWindow.h"
#include "ui/Platform.h"
#include "ui/TerminationSignal.h"
#include "ui/WindowPrompts.h"

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so that it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("velorith %s\n", velorith::kVersion);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velorith"));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    // A second start hands its files to the running window and ends; it builds no window and
    // writes no file, since the settings belong to the running instance.
    velorith::QtPlatform desktop;
    if (!desktop.AcquireSingleInstanceGuard()) {
        const std::string failure = desktop.HandOverToRunningInstance(
            velorith::AbsolutePaths(arguments, QDir::currentPath()));
        if (failure.empty())
            return 0;
        std::fprintf(stderr, "velorith: %s\n", failure.c_str());
        return 1;
    }

    velorith::FileLocations locations = velorith::FindFileLocations(
        velorith::ProgramFolder(argv[0]), velorith::ProcessEnvironment());
    const std::vector<std::string> problems = velorith::PrepareUserFolders(locations);

    velorith::QtFileDialogs dialogs;
    velorith::QtPrompts prompts;
    velorith::MainWindow window(std::move(locations), {desktop, dialogs, prompts});
    dialogs.SetOwner(&window);
    prompts.SetOwner(&window);
    velorith::TerminationSignal termination(&window);
    window.StartUp(arguments);
    window.ReportFileProblems(problems);
    return QApplication::exec();
}
