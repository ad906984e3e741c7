// The program: one window, built, started up and run until it closes.
#include <QApplication>

#include "core/ProgramFolder.h"
#include "ui/FileDialogs.h"
#include "ui/MainWindow.h"
#include "ui/Platform.h"
#include "ui/ScreenshotTour.h"
#include "ui/WindowPrompts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velorith"));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // Hidden switch for scripts/screenshots: --screenshots FOLDER pictures every page and dialog.
    QString screenshots;
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--screenshots")) {
        screenshots = arguments[1];
        arguments.clear();
    }

    velorith::QtPlatform desktop;
    velorith::QtFileDialogs dialogs;
    velorith::QtPrompts prompts;
    velorith::MainWindow window(velorith::ProgramFolder(argv[0]), {desktop, dialogs, prompts});
    dialogs.SetOwner(&window);
    prompts.SetOwner(&window);
    window.StartUp(arguments);
    if (!screenshots.isEmpty())
        return velorith::RunScreenshotTour(window, screenshots);
    return QApplication::exec();
}
