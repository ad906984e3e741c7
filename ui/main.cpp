// The program: one window, built, started up and run until it closes.
#include <QApplication>

#include "core/ProgramFolder.h"
#include "ui/FileDialogs.h"
#include "ui/MainWindow.h"
#include "ui/Platform.h"
#include "ui/WindowPrompts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velorith"));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    velorith::QtPlatform desktop;
    velorith::QtFileDialogs dialogs;
    velorith::QtPrompts prompts;
    velorith::MainWindow window(velorith::ProgramFolder(argv[0]), {desktop, dialogs, prompts});
    dialogs.SetOwner(&window);
    prompts.SetOwner(&window);
    window.StartUp(arguments);
    return QApplication::exec();
}
