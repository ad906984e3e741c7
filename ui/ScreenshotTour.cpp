// A documentation tool, not part of the program: starts the window as the program does, fills
// every page with sample content and saves pictures of the four pages, the progress dialog, the
// target-exists question, the template editor, the Options and About as PNG files, which the
// manual shows. Used by scripts/screenshots; with a language (a file name of Languages/ without
// ".lng") the window is switched to it first, as the Options do.
//   usage: velorith-screenshots FOLDER [LANGUAGE] [--dark]
// With --dark the window runs on a dark palette, as a dark desktop theme gives it.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <cstdio>

#include "app/ConflictQuestions.h"
#include "core/FileWrites.h"
#include "core/ProgramFolder.h"
#include "ui/AboutDialog.h"
#include "ui/CodeEditor.h"
#include "ui/FileDialogs.h"
#include "ui/MainWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/PercentBar.h"
#include "ui/Platform.h"
#include "ui/ProgressDialog.h"
#include "ui/QtText.h"
#include "ui/TargetExistsDialog.h"
#include "ui/TemplateEditorDialog.h"
#include "ui/UiLook.h"
#include "ui/WindowPrompts.h"

namespace velorith {

namespace {

// The offscreen platform draws no window frames, so the picture gets a plain caption bar with
// the window's icon and title.
QImage WithCaption(QWidget* widget) {
    const QPixmap body = widget->grab();
    constexpr int kBar = 26;
    QImage image(body.width(), body.height() + kBar, QImage::Format_ARGB32);
    image.fill(QColor(0x2f, 0x43, 0x56));
    QPainter painter(&image);
    painter.drawPixmap(0, kBar, body);
    const QIcon icon = widget->window()->windowIcon();
    int x = 6;
    if (!icon.isNull()) {
        painter.drawPixmap(x, 5, icon.pixmap(16, 16));
        x += 22;
    }
    QFont font = widget->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(x, 0, body.width() - x - 6, kBar), Qt::AlignVCenter | Qt::AlignLeft,
                     widget->windowTitle());
    return image;
}

bool Save(QWidget* widget, const QString& folder, const QString& name) {
    QApplication::processEvents();
    const QString path = folder + QLatin1Char('/') + name + QLatin1String(".png");
    const bool saved = WithCaption(widget).save(path);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write",
                 qPrintable(path));
    return saved;
}

// A widget of the window by its object name.
template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
    return window.findChild<Widget*>(QLatin1String(name));
}

int RunScreenshotTour(MainWindow& window, const QString& folder,
                      TemplateEditorDialog::Services services) {
    QDir().mkpath(folder);
    // Sample pages in a folder of a fixed name, so the pictures show the same paths every time.
    const QString sampleFolder = QDir::tempPath() + QLatin1String("/velorith-demo");
    QDir(sampleFolder).removeRecursively();
    const std::string root = ToStdString(sampleFolder) + "/site/";
    const char* pages[] = {"index.html",     "about.html",        "contact.htm",
                           "news/2024.html", "news/archive.html", "products/tools.html"};
    for (const char* page : pages) {
        const std::string path = root + page;
        QDir().mkpath(ToQString(path.substr(0, path.rfind('/'))));
        WriteFileWhole(path, "<html>\r\n<body>\r\n<p>Hello</p>\r\n</body>\r\n</html>\r\n");
    }
    bool ok = true;

    window.ShowPage(MainWindow::kSingleFilePage);
    Find<QLineEdit>(window, "inputFileField")->setText(ToQString(root + "index.html"));
    Find<QLineEdit>(window, "outputFileField")->setText(ToQString(root + "index.js"));
    window.ActivatePage(MainWindow::kSingleFilePage);
    ok &= Save(&window, folder, QStringLiteral("single-file"));

    std::vector<std::string> listed;
    for (const char* page : pages)
        listed.push_back(root + page);
    window.ShowPage(MainWindow::kFilesListPage);
    window.Files().AddPathsToList(listed);
    window.ActivatePage(MainWindow::kFilesListPage);
    ok &= Save(&window, folder, QStringLiteral("files-list"));

    window.ShowPage(MainWindow::kTextBlockPage);
    Find<CodeEditor>(window, "inputCodeEditor")
        ->setPlainText(
            QStringLiteral("<div class=\"note\">\n  <p>Say \"hello\" to the script.</p>\n</div>"));
    window.StartConversion();
    ok &= Save(&window, folder, QStringLiteral("text-block"));

    window.ShowPage(MainWindow::kEmailPage);
    Find<QComboBox>(window, "addressBox")->setEditText(QStringLiteral("someone@example.com"));
    Find<QLineEdit>(window, "linkTextBox")->setText(QStringLiteral("Write to us"));
    window.ActivatePage(MainWindow::kEmailPage);
    window.StartConversion();
    ok &= Save(&window, folder, QStringLiteral("email"));

    ProgressDialog progress(window.Texts(), &window);
    progress.SetCaption(window.Texts().Text(TextKey::Converting) + " (3/6)");
    progress.SetInputPath(root + "contact.htm");
    progress.SetOutputPath(root + "contact.js");
    progress.FileBar()->SetPosition(72);
    progress.OverallBar()->SetPosition(38);
    progress.RefreshPercentLabels();
    progress.show();
    ok &= Save(&progress, folder, QStringLiteral("progress-dialog"));
    progress.Finish();

    TargetExistsQuestion question =
        MakeTargetExistsQuestion(root + "index.js", ConflictForm::BatchForm, window.Texts());
    TargetExistsDialog conflict(question, &window);
    conflict.show();
    ok &= Save(&conflict, folder, QStringLiteral("target-exists"));
    conflict.close();

    TemplateEditorDialog editor(window.TemplatesFolder(), window.TemplateList(), window.Texts(),
                                services, &window);
    editor.show();
    ok &= Save(&editor, folder, QStringLiteral("template-editor"));
    editor.close();

    OptionsDialog options(window.Settings(), window.Languages(), window.Texts(), &window);
    options.show();
    ok &= Save(&options, folder, QStringLiteral("options"));
    options.close();

    AboutDialog about(window.Texts(), window.Languages().TranslatorName,
                      window.Languages().TranslatorEmail, services.Desktop, &window);
    about.show();
    ok &= Save(&about, folder, QStringLiteral("about"));
    about.close();

    window.close();
    QDir(sampleFolder).removeRecursively();
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace velorith

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velorith"));
    QStringList arguments = QApplication::arguments();
    if (arguments.removeAll(QStringLiteral("--dark")) > 0)
        QApplication::setPalette(velorith::DarkPalette());
    if (arguments.size() != 2 && arguments.size() != 3) {
        std::fprintf(stderr, "usage: velorith-screenshots FOLDER [LANGUAGE] [--dark]\n");
        return 2;
    }
    velorith::QtPlatform desktop;
    velorith::QtFileDialogs dialogs;
    velorith::QtPrompts prompts;
    velorith::MainWindow window(velorith::ProgramFolder(argv[0]), {desktop, dialogs, prompts});
    dialogs.SetOwner(&window);
    prompts.SetOwner(&window);
    window.StartUp({});
    if (arguments.size() == 3)
        window.SetInterfaceLanguage(velorith::ToStdString(arguments[2]));
    return velorith::RunScreenshotTour(window, arguments[1], {prompts, dialogs, desktop});
}
