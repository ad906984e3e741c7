// Start-up in its order with the files beside the program present or missing, the
// command-line files, the single-instance guard, and the settings written on close.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "UiTestSupport.h"
#include "ui/EmailPage.h"
#include "ui/FilesListPage.h"
#include "ui/SingleFilePage.h"
#include "ui/StatusPanels.h"

using namespace velorith;
using namespace velorith::test;

namespace {}  // namespace

class StartUpTest : public QObject {
    Q_OBJECT
  private slots:
    void withoutArgumentsOrSettings();
    void oneHtmlFileFillsTheSingleFilePage();
    void onlyHtmlFilesAreTakenFromTheCommandLine();
    void twoHtmlFilesFillTheFilesList();
    void savedSettingsAreRestored();
    void missingLanguagesFolderAndSettingsGiveEnglish();
    void missingLanguageFileIsReportedAndEnglishSaved();
    void installerLanguageDecidesWithoutSettings();
    void emptyTemplatesFolderLeavesTheSelectorEmpty();
    void missingTipsDisableShowNextTip();
    void settingsAreWrittenOnClose();
    void secondInstanceClosesThroughTheClosePath();
    void guardIsHeldAndAStaleLockDoesNotBlock();
    void secondProgramStartEndsAndAStaleLockDoesNotBlock();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void platformLayerTrashAndDocuments();
};

void StartUpTest::withoutArgumentsOrSettings() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    QVERIFY(window.isVisible());
    QCOMPARE(window.ShownPage(), 0);
    QCOMPARE(Find<QTabWidget>(window, "pages")->tabText(0), QString("Single File"));
    QCOMPARE(Find<QComboBox>(window, "templateSelector")->currentText(), QString("JavaScript"));
    QCOMPARE(window.StatusText(4), QString("Output: JavaScript"));
    QCOMPARE(window.StatusText(0), QString(" "));
    QVERIFY(!Find<QPlainTextEdit>(window, "tipText")->toPlainText().isEmpty());
    QCOMPARE(window.Settings().NumberTips, 2);
    QVERIFY(!FindAction(&window, "actionStartConversion")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(window, "inputFileField"));
    QCOMPARE(window.Settings().InDirectory, fixture.Desktop.Documents + "/");
    QVERIFY(window.InsertMode());
    QVERIFY(fixture.Prompts.Errors.empty());
}

void StartUpTest::oneHtmlFileFillsTheSingleFilePage() {
    // The saved page is not the one that opens: the file calls for "Single File".
    WindowFixture fixture({.Settings = "[Velorith]\r\nMode=2\r\n"});
    WriteHtml(fixture.Path("site/page.html"), {"<p>x</p>"});
    MainWindow& window = fixture.Start({Q(fixture.Path("site/page.html"))});
    QCOMPARE(window.ShownPage(), 0);
    QCOMPARE(Find<QLineEdit>(window, "inputFileField")->text(), Q(fixture.Path("site/page.html")));
    QCOMPARE(Find<QLineEdit>(window, "outputFileField")->text(), Q(fixture.Path("site/page.js")));
    QCOMPARE(window.Settings().InDirectory, fixture.Path("site/"));
    QVERIFY(FindAction(&window, "actionStartConversion")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(window, "inputFileField"));
}

void StartUpTest::onlyHtmlFilesAreTakenFromTheCommandLine() {
    WindowFixture fixture({.Settings = "[Velorith]\r\nMode=1\r\n"});
    MainWindow& window =
        fixture.Start({Q(fixture.Path("notes.txt")), Q(fixture.Path("x/Index.HTM")),
                       Q(fixture.Path("x/script.h"))});
    QCOMPARE(window.ShownPage(), 0);
    QCOMPARE(Find<QLineEdit>(window, "inputFileField")->text(), Q(fixture.Path("x/Index.HTM")));
    QCOMPARE(Find<QLineEdit>(window, "outputFileField")->text(), Q(fixture.Path("x/Index.js")));
}

void StartUpTest::twoHtmlFilesFillTheFilesList() {
    WindowFixture fixture;
    WriteHtml(fixture.Path("b.htm"), {"b"});
    WriteHtml(fixture.Path("a.html"), {"a"});
    MainWindow& window = fixture.Start({Q(fixture.Path("b.htm")), Q(fixture.Path("a.html"))});
    QCOMPARE(window.ShownPage(), 1);
    QCOMPARE(window.Files().size(), std::size_t(2));
    QCOMPARE(window.Files().Row(0).Filename, std::string("a.html"));
    QCOMPARE(window.StatusText(0), QString("Listed Files: 2"));
    QVERIFY(FindAction(&window, "actionStartConversion")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Find<QTableView>(window, "filesList"));
    QCOMPARE(window.Files().ListFolder(), fixture.Folder());
}

void StartUpTest::savedSettingsAreRestored() {
    WindowFixture fixture({.Settings = "[Velorith]\r\nMode=3\r\nScriptName=Perl\r\nNumberTips=4\r\n"
                                       "Email1=one@example.com\r\nEmail2=two@example.com\r\n"});
    MainWindow& window = fixture.Start();
    QCOMPARE(window.ShownPage(), 3);
    QCOMPARE(Find<QComboBox>(window, "templateSelector")->currentText(), QString("Perl"));
    QCOMPARE(window.Script().FileExt, std::string("pl"));
    QComboBox* address = Find<QComboBox>(window, "addressBox");
    QCOMPARE(address->count(), 2);
    QCOMPARE(address->itemText(1), QString("two@example.com"));
    QCOMPARE(address->currentText(), QString());
    QCOMPARE(window.Settings().NumberTips, 5);
    // Panel 4 is empty on the e-mail page.
    QCOMPARE(window.StatusText(4), QString(" "));
    QCOMPARE(QApplication::focusWidget(), address);
}

void StartUpTest::missingLanguagesFolderAndSettingsGiveEnglish() {
    WindowFixture fixture({.Languages = false});
    MainWindow& window = fixture.Start();
    QCOMPARE(window.Languages().LanguageNames, std::vector<std::string>{kEnglishInternal});
    QCOMPARE(Find<QTabWidget>(window, "pages")->tabText(3), QString("Email To JavaScript"));
    QCOMPARE(window.ShownPage(), 0);
    QVERIFY(fixture.Prompts.Errors.empty());
}

void StartUpTest::missingLanguageFileIsReportedAndEnglishSaved() {
    WindowFixture fixture({.Languages = false, .Settings = "[Velorith]\r\nLanguage=Deutsch\r\n"});
    MainWindow& window = fixture.Start();
    QCOMPARE(fixture.Prompts.Errors,
             std::vector<std::string>{"File with filename \"Languages/Deutsch.lng\" not found!"});
    QCOMPARE(Find<QTabWidget>(window, "pages")->tabText(1), QString("Files List"));
    window.close();
    QVERIFY(Contains(fixture.SettingsText(), "Language=English (internal)\r\n"));
}

void StartUpTest::installerLanguageDecidesWithoutSettings() {
    WindowFixture fixture;
    fixture.Desktop.Installer = "1036";
    MainWindow& window = fixture.Start();
    QCOMPARE(window.Settings().Language, std::string("Francais"));
    QCOMPARE(Find<QTabWidget>(window, "pages")->tabText(0), QString("Fichier unique"));
}

void StartUpTest::emptyTemplatesFolderLeavesTheSelectorEmpty() {
    WindowFixture fixture({.Templates = false});
    std::filesystem::create_directories(fixture.Path("Templates"));
    MainWindow& window = fixture.Start();
    QCOMPARE(Find<QComboBox>(window, "templateSelector")->count(), 0);
    QCOMPARE(window.StatusText(4), QString(" "));
    window.close();
    QVERIFY(Contains(fixture.SettingsText(), "ScriptName=\r\n"));
}

void StartUpTest::missingTipsDisableShowNextTip() {
    WindowFixture fixture({.Tips = false});
    MainWindow& window = fixture.Start();
    QCOMPARE(Find<QPlainTextEdit>(window, "tipText")->toPlainText(),
             QString("File 'Tips.tps' not Found!"));
    QVERIFY(!FindAction(&window, "actionShowNextTip")->isEnabled());
    QVERIFY(!Find<QGroupBox>(window, "tipPanel")->isEnabled());
    window.ShowPage(1);
    QTest::keyClick(&window, Qt::Key_F3);
    QCOMPARE(window.ShownPage(), 1);
}

void StartUpTest::settingsAreWrittenOnClose() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kEmailPage);
    Find<QComboBox>(window, "addressBox")->setEditText("me@example.org");
    window.StartConversion();
    window.ShowPage(MainWindow::kTextBlockPage);
    Find<QComboBox>(window, "templateSelector")->setCurrentIndex(1);
    emit Find<QComboBox>(window, "templateSelector")->activated(1);
    window.close();
    const std::string saved = fixture.SettingsText();
    QVERIFY(Contains(saved, "[Velorith]\r\n"));
    QVERIFY(Contains(saved, "Mode=2\r\n"));
    QVERIFY(Contains(saved, "ScriptName=PHP\r\n"));
    QVERIFY(Contains(saved, "Email1=me@example.org\r\n"));
    QVERIFY(Contains(saved, "NumberTips=2\r\n"));
}

void StartUpTest::secondInstanceClosesThroughTheClosePath() {
    WindowFixture fixture;
    fixture.Desktop.GuardFree = false;
    WriteHtml(fixture.Path("page.html"), {"x"});
    MainWindow& window = fixture.Start({Q(fixture.Path("page.html"))}, false);
    QVERIFY(window.isVisible());
    // The window was shown; the queued close request ends it through the close path.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
    QVERIFY(Contains(fixture.SettingsText(), "[Velorith]\r\n"));
}

void StartUpTest::guardIsHeldAndAStaleLockDoesNotBlock() {
    TempFolder folder;
    const std::string lock = folder / "Velorith.lock";
    QtPlatform first(lock);
    QVERIFY(first.AcquireSingleInstanceGuard());
    QtPlatform second(lock);
    QVERIFY(!second.AcquireSingleInstanceGuard());

    // A lock whose process has ended (a crash) is taken over.
    const std::string stale = folder / "Stale.lock";
    QProcess ended;
    ended.start("true");
    QVERIFY(ended.waitForFinished());
    const qint64 deadPid = ended.processId() ? ended.processId() : 999999;
    WriteBytes(stale, std::to_string(deadPid) + "\nvelorith\n" +
                          QSysInfo::machineHostName().toStdString() + "\n");
    QtPlatform afterCrash(stale);
    QVERIFY(afterCrash.AcquireSingleInstanceGuard());
}

void StartUpTest::helpAndVersionNeedNoDisplay_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("part");
    QTest::newRow("--help") << "--help"
                            << "usage: velorith [FILE...]\n"
                            << "manual/index.html";
    QTest::newRow("-h") << "-h"
                        << "usage: velorith [FILE...]\n"
                        << "--version";
    QTest::newRow("--version") << "--version"
                               << "velorith " VELORITH_VERSION "\n"
                               << "";
}

void StartUpTest::helpAndVersionNeedNoDisplay() {
    QFETCH(QString, option);
    QFETCH(QString, start);
    QFETCH(QString, part);
    // No display and no platform chosen: Qt would abort if it were started.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(VELORITH_GUI_PATH, {option});
    QVERIFY(program.waitForFinished());
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(out.startsWith(start), qPrintable(out));
    QVERIFY2(out.contains(part), qPrintable(out));
    QCOMPARE(program.readAllStandardError(), QByteArray());
}

void StartUpTest::secondProgramStartEndsAndAStaleLockDoesNotBlock() {
    // The real program, copied with its data into a folder of its own, so that its settings
    // file and lock stay there.
    TempFolder folder;
    namespace fs = std::filesystem;
    fs::copy_file(VELORITH_GUI_PATH, folder / "velorith");
    CopyShippedData("Templates", folder / "Templates");
    const std::string runtime = folder / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", Q(runtime));
    auto start = [&](QProcess& process) {
        process.setProcessEnvironment(environment);
        process.setProgram(Q(folder / "velorith"));
        process.start();
        return process.waitForStarted();
    };
    const QString lockPath = Q(runtime + "/Velorith.lock");

    QProcess first;
    QVERIFY(start(first));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lockPath), 15000);
    QProcess second;
    QVERIFY(start(second));
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(Contains(ReadBytes(folder / "tessvane.ini"), "[Velorith]\r\n"));
    QCOMPARE(first.state(), QProcess::Running);

    // A crash leaves the lock behind; the next start is not blocked by it.
    first.kill();
    QVERIFY(first.waitForFinished());
    QVERIFY(QFile::exists(lockPath));
    QProcess third;
    QVERIFY(start(third));
    QTRY_VERIFY_WITH_TIMEOUT(
        ReadBytes(runtime + "/Velorith.lock").starts_with(std::to_string(third.processId()) + "\n"),
        15000);
    QVERIFY(!third.waitForFinished(1500));
    third.kill();
    third.waitForFinished();
}

void StartUpTest::platformLayerTrashAndDocuments() {
    TempFolder folder;
    // The trash of this test lives in its own data folder, not in the user's.
    std::filesystem::create_directories(folder / "data");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder / "data"));
    WriteBytes(folder / "old.ini", "x");
    QtPlatform desktop(folder / "guard.lock");
    QVERIFY(desktop.MoveToTrash(folder / "old.ini"));
    QVERIFY(!std::filesystem::exists(folder / "old.ini"));
    QVERIFY(std::filesystem::exists(folder / "data/Trash/files/old.ini"));
    QVERIFY(!desktop.MoveToTrash(folder / "missing.ini"));
    const std::string documents = desktop.DocumentsFolder();
    QVERIFY(!documents.empty());
    QVERIFY(documents == "/" || documents.back() != '/');
    QVERIFY(std::filesystem::is_directory(documents));
}

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
