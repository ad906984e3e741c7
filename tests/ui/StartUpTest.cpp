// Start-up in its order with the files beside the program present or missing, the
// command-line files, the single-instance guard with the hand-over of a second start's files,
// and the settings written on close.
#include <sys/stat.h>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocalSocket>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <thread>

#include "UiTestSupport.h"
#include "ui/EmailPage.h"
#include "ui/FilesListPage.h"
#include "ui/HandOverMessage.h"
#include "ui/SingleFilePage.h"
#include "ui/StatusPanels.h"

using namespace velorith;
using namespace velorith::test;

namespace {

// The hand-over of another platform instance, run on a thread of its own: the sender waits for
// the answer, which the receiving window gives from this thread's event loop.
std::string HandOverFromAnotherThread(Platform& sender, const std::vector<std::string>& paths) {
    // Start-up is driven through a WindowFixture, which takes settings text, switches the
    // Languages, Templates and Tips folders on or off, and stands in for the desktop. The tests
    // check the page shown, fields, status panels, focus and the settings written on close. The
    // single-instance guard and hand-over are exercised at three levels. First the message format
    // alone, through EncodeHandOver and DecodeHandOver. Then QtPlatform objects sharing one lock
    // file and socket inside this process. Last, the real program binary started as separate
    // processes. The helpers below run a blocking hand-over off the main thread, build big-endian
    // length fields, and read a file's inode.
    std::atomic<bool> done = false;
    std::string failure;
    std::thread thread([&] {
        failure = sender.HandOverToRunningInstance(paths);
        done = true;
    });
    while (!done)
        QTest::qWait(10);
    // The write to failure happens before done is set, so after join the returned text is
    // complete.
    thread.join();
    return failure;
}

// Four bytes, most significant first: 3 gives "\0\0\0\x03". Used for the length field that follows
// "VLR1" in hand-over messages.
std::string BigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The inode number, or 0 when stat fails; an unchanged value shows the same file is still at that
// path, not a new one written in its place.
ino_t FileIdentity(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace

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
    void rememberedPageOnlyWhenSetModeIsOn_data();
    void rememberedPageOnlyWhenSetModeIsOn();
    void secondWindowHandsOverAndSavesNothing();
    void guardIsHeldAndAStaleLockDoesNotBlock();
    void handOverMessageIsCheckedBeforeItIsTrusted_data();
    void handOverMessageIsCheckedBeforeItIsTrusted();
    void secondStartHandsItsFilesToTheRunningWindow();
    void handOverWaitsUntilTheWindowIsIdle();
    void hostilePeerIsCutOff();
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
    // An empty status panel holds a single space.
    QCOMPARE(window.StatusText(0), QString(" "));
    QVERIFY(!Find<QPlainTextEdit>(window, "tipText")->toPlainText().isEmpty());
    // Start-up shows one tip and counts it; with NumberTips=4 saved, the window holds 5.
    QCOMPARE(window.Settings().NumberTips, 2);
    QVERIFY(!FindAction(&window, "actionStartConversion")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(window, "inputFileField"));
    // The default input folder is the desktop's Documents folder, with a trailing slash.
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
    // The output file keeps the input's folder and base name and takes the selected template's
    // extension, js for JavaScript.
    QCOMPARE(Find<QLineEdit>(window, "outputFileField")->text(), Q(fixture.Path("site/page.js")));
    // The input folder becomes the file's own folder.
    QCOMPARE(window.Settings().InDirectory, fixture.Path("site/"));
    QVERIFY(FindAction(&window, "actionStartConversion")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(window, "inputFileField"));
}

void StartUpTest::onlyHtmlFilesAreTakenFromTheCommandLine() {
    WindowFixture fixture({.Settings = "[Velorith]\r\nMode=1\r\n"});
    // None of these files is written: the choice rests on the extension, compared without case.
    // Index.HTM is kept, the other two are dropped. With only one file left, the Single File page
    // opens despite Mode=1.
    MainWindow& window =
        fixture.Start({Q(fixture.Path("notes.txt")), Q(fixture.Path("x/Index.HTM")),
                       Q(fixture.Path("x/script.h"))});
    QCOMPARE(window.ShownPage(), 0);
    QCOMPARE(Find<QLineEdit>(window, "inputFileField")->text(), Q(fixture.Path("x/Index.HTM")));
    // The output name keeps the input's base name as written, "Index".
    QCOMPARE(Find<QLineEdit>(window, "outputFileField")->text(), Q(fixture.Path("x/Index.js")));
}

void StartUpTest::twoHtmlFilesFillTheFilesList() {
    WindowFixture fixture;
    WriteHtml(fixture.Path("b.htm"), {"b"});
    WriteHtml(fixture.Path("a.html"), {"a"});
    // Two HTML files open the Files List page. It lists them sorted by name, so a.html comes first
    // although b.htm was given first.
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
    // Mode=3 is the e-mail page; ScriptName picks the template, and the Email entries fill the
    // address box.
    WindowFixture fixture({.Settings = "[Velorith]\r\nMode=3\r\nScriptName=Perl\r\nNumberTips=4\r\n"
                                       "Email1=one@example.com\r\nEmail2=two@example.com\r\n"});
    MainWindow& window = fixture.Start();
    QCOMPARE(window.ShownPage(), 3);
    QCOMPARE(Find<QComboBox>(window, "templateSelector")->currentText(), QString("Perl"));
    QCOMPARE(window.Script().FileExt, std::string("pl"));
    QComboBox* address = Find<QComboBox>(window, "addressBox");
    QCOMPARE(address->count(), 2);
    QCOMPARE(address->itemText(1), QString("two@example.com"));
    // The saved addresses are offered but none is filled in.
    QCOMPARE(address->currentText(), QString());
    QCOMPARE(window.Settings().NumberTips, 5);
    // Panel 4 is empty on the e-mail page.
    QCOMPARE(window.StatusText(4), QString(" "));
    QCOMPARE(QApplication::focusWidget(), address);
}

void StartUpTest::missingLanguagesFolderAndSettingsGiveEnglish() {
    // With neither a languages folder nor settings, only the built-in English exists. No error is
    // shown, since no language was asked for.
    WindowFixture fixture({.Languages = false});
    MainWindow& window = fixture.Start();
    QCOMPARE(window.Languages().LanguageNames, std::vector<std::string>{kEnglishInternal});
    QCOMPARE(Find<QTabWidget>(window, "pages")->tabText(3), QString("Email To JavaScript"));
    QCOMPARE(window.ShownPage(), 0);
    QVERIFY(fixture.Prompts.Errors.empty());
}

void StartUpTest::missingLanguageFileIsReportedAndEnglishSaved() {
    // Deutsch is asked for but its file is missing: one error is shown, built-in English is used,
    // and that is what close saves.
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
    // Without settings, the installer's value chooses the language; here it must give Francais.
    fixture.Desktop.Installer = "1036";
    MainWindow& window = fixture.Start();
    QCOMPARE(window.Settings().Language, std::string("Francais"));
    QCOMPARE(Find<QTabWidget>(window, "pages")->tabText(0), QString("Fichier unique"));
}

void StartUpTest::emptyTemplatesFolderLeavesTheSelectorEmpty() {
    WindowFixture fixture({.Templates = false});
    // The folder exists but holds no templates, so the selector stays empty and close saves an
    // empty ScriptName.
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
    // The text shown in place of a tip when the tips file is missing.
    QCOMPARE(Find<QPlainTextEdit>(window, "tipText")->toPlainText(),
             QString("File 'Tips.tps' not Found!"));
    QVERIFY(!FindAction(&window, "actionShowNextTip")->isEnabled());
    QVERIFY(!Find<QGroupBox>(window, "tipPanel")->isEnabled());
    window.ShowPage(1);
    // With tips off, F3 does nothing here; the page stays where it was.
    QTest::keyClick(&window, Qt::Key_F3);
    QCOMPARE(window.ShownPage(), 1);
}

void StartUpTest::settingsAreWrittenOnClose() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kEmailPage);
    Find<QComboBox>(window, "addressBox")->setEditText("me@example.org");
    // Converting on the e-mail page stores the typed address as Email1.
    window.StartConversion();
    window.ShowPage(MainWindow::kTextBlockPage);
    Find<QComboBox>(window, "templateSelector")->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which is emitted only for user choices;
    // emitting it by hand runs the window's handler, and index 1 is PHP.
    emit Find<QComboBox>(window, "templateSelector")->activated(1);
    window.close();
    const std::string saved = fixture.SettingsText();
    QVERIFY(Contains(saved, "[Velorith]\r\n"));
    // Mode saves the last page shown, here Text Block (2).
    QVERIFY(Contains(saved, "Mode=2\r\n"));
    QVERIFY(Contains(saved, "ScriptName=PHP\r\n"));
    QVERIFY(Contains(saved, "Email1=me@example.org\r\n"));
    QVERIFY(Contains(saved, "NumberTips=2\r\n"));
}

void StartUpTest::rememberedPageOnlyWhenSetModeIsOn_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("page");
    // Columns are the extra settings lines, the number of HTML files given, and the page expected.
    // SetMode=1 restores the saved Mode. With SetMode=0 start-up opens page 0, or page 1 when two
    // files are given.
    QTest::newRow("remembered") << "SetMode=1\r\nMode=3\r\n" << 0 << 3;
    QTest::newRow("not remembered") << "SetMode=0\r\nMode=3\r\n" << 0 << 0;
    QTest::newRow("not remembered, Text Block") << "SetMode=0\r\nMode=2\r\n" << 0 << 0;
    QTest::newRow("not remembered, one file") << "SetMode=0\r\nMode=3\r\n" << 1 << 0;
    QTest::newRow("not remembered, two files") << "SetMode=0\r\nMode=3\r\n" << 2 << 1;
}

void StartUpTest::rememberedPageOnlyWhenSetModeIsOn() {
    QFETCH(QString, settings);
    QFETCH(int, files);
    QFETCH(int, page);
    WindowFixture fixture({.Settings = "[Velorith]\r\n" + settings.toStdString()});
    QStringList arguments;
    // Files are written before start so they exist when the window takes them.
    for (int i = 0; i < files; ++i) {
        const std::string path = fixture.Path("page" + std::to_string(i) + ".html");
        WriteHtml(path, {"x"});
        arguments << Q(path);
    }
    MainWindow& window = fixture.Start(arguments);
    QCOMPARE(window.ShownPage(), page);
    QCOMPARE(Find<QTabWidget>(window, "pages")->currentIndex(), page);
}

void StartUpTest::secondWindowHandsOverAndSavesNothing() {
    // A window that finds the guard taken hands its arguments over, made absolute, and closes
    // without writing the settings, which belong to the running instance.
    WindowFixture fixture;
    // The fixture reports the guard as already held.
    fixture.Desktop.GuardFree = false;
    WriteHtml(fixture.Path("page.html"), {"x"});
    MainWindow& window = fixture.Start({Q(fixture.Path("page.html")), "rel/other.htm"}, false);
    // The window ends itself once it has handed over.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
    const std::vector<std::vector<std::string>> expected{
        {fixture.Path("page.html"),
         QDir::cleanPath(QDir::current().absoluteFilePath("rel/other.htm")).toStdString()}};
    QCOMPARE(fixture.Desktop.HandedOver, expected);
    // No settings file was written by this window.
    QVERIFY(!std::filesystem::exists(fixture.Path("tessvane.ini")));
}

void StartUpTest::guardIsHeldAndAStaleLockDoesNotBlock() {
    TempDir folder;
    const std::string lock = folder / "Velorith.lock";
    QtPlatform first(lock);
    QVERIFY(first.AcquireSingleInstanceGuard());
    QtPlatform second(lock);
    // A second QtPlatform on the same lock path is refused while the first holds it, even within
    // one process.
    QVERIFY(!second.AcquireSingleInstanceGuard());

    // A lock whose process has ended (a crash) is taken over.
    const std::string stale = folder / "Stale.lock";
    QProcess ended;
    // "true" exits at once, leaving a process id that no longer runs.
    ended.start("true");
    QVERIFY(ended.waitForFinished());
    // processId() can be 0 once the process has finished; the lock then names 999999.
    const qint64 deadPid = ended.processId() ? ended.processId() : 999999;
    // Same layout as a live lock (id, program name, host name, one per line), so only the ended id
    // marks it stale.
    WriteBytes(stale, std::to_string(deadPid) + "\nvelorith\n" +
                          QSysInfo::machineHostName().toStdString() + "\n");
    QtPlatform afterCrash(stale);
    QVERIFY(afterCrash.AcquireSingleInstanceGuard());
}

void StartUpTest::handOverMessageIsCheckedBeforeItIsTrusted_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("decoding");
    QTest::addColumn<QStringList>("paths");
    const auto bytes = [](const std::string& text) { return QByteArray::fromStdString(text); };
    // The enum values are kept as ints so they can go into the test table.
    const auto complete = static_cast<int>(HandOverDecoding::Complete);
    const auto incomplete = static_cast<int>(HandOverDecoding::Incomplete);
    const auto invalid = static_cast<int>(HandOverDecoding::Invalid);
    // Layout as the rows below use it: the four bytes "VLR1", a four-byte big-endian body length,
    // then each path followed by a NUL. The second path here is UTF-8 and holds a space.
    const std::string two = EncodeHandOver({"/a/b.html", "/\xc3\xa4/c d.htm"});
    QTest::newRow("two paths") << bytes(two) << complete
                               << QStringList{"/a/b.html", "/\u00e4/c d.htm"};
    QTest::newRow("no paths") << bytes(EncodeHandOver({})) << complete << QStringList{};
    QTest::newRow("part of the magic") << bytes("VL") << incomplete << QStringList{};
    // Six bytes end inside the length field.
    QTest::newRow("part of the header") << bytes(two.substr(0, 6)) << incomplete << QStringList{};
    QTest::newRow("part of the body")
        << bytes(two.substr(0, two.size() - 1)) << incomplete << QStringList{};
    QTest::newRow("wrong magic") << bytes("HTTP/1.1") << invalid << QStringList{};
    QTest::newRow("wrong first byte") << bytes("X") << invalid << QStringList{};
    // A length above the cap is refused at once, before any of the body is waited for.
    QTest::newRow("length above the cap")
        << bytes("VLR1" + BigEndian(0xFFFFFFFFu)) << invalid << QStringList{};
    // The cap itself is allowed; one byte more is refused.
    QTest::newRow("length one above the cap")
        << bytes("VLR1" + BigEndian(static_cast<std::uint32_t>(kHandOverMaxBody + 1))) << invalid
        << QStringList{};
    // A complete message followed by anything more is refused, not cut short.
    QTest::newRow("bytes after the body") << bytes(two + "x") << invalid << QStringList{};
    // Body "a\0\0" is the path "a" followed by an empty path.
    QTest::newRow("empty path") << bytes("VLR1" + BigEndian(3) + std::string("a\0\0", 3)) << invalid
                                << QStringList{};
    // Body "ab" has no NUL ending its last path.
    QTest::newRow("no final NUL") << bytes("VLR1" + BigEndian(2) + "ab") << invalid
                                  << QStringList{};
}

void StartUpTest::handOverMessageIsCheckedBeforeItIsTrusted() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, decoding);
    QFETCH(QStringList, paths);
    std::vector<std::string> decoded;
    // On Incomplete or Invalid, the expected path list is empty, so nothing decoded may leak out.
    QCOMPARE(static_cast<int>(DecodeHandOver(bytes.toStdString(), decoded)), decoding);
    QStringList got;
    for (const std::string& path : decoded)
        got << QString::fromStdString(path);
    QCOMPARE(got, paths);
    // The sender never builds a message the receiver would refuse.
    QVERIFY(EncodeHandOver({""}).empty());
    // A path of kHandOverMaxBody bytes plus its NUL would make a body one byte over the cap, so
    // encoding returns an empty string.
    QVERIFY(EncodeHandOver({std::string(kHandOverMaxBody, 'a')}).empty());
}

void StartUpTest::secondStartHandsItsFilesToTheRunningWindow() {
    TempDir runtime;
    QtPlatform first(runtime / "Velorith.lock");
    WindowFixture fixture({.Settings = "[Velorith]\r\nMode=3\r\n"});
    // The window uses this QtPlatform, so it listens on the real socket beside that lock.
    fixture.Desktop.Instance = &first;
    MainWindow& window = fixture.Start();
    QCOMPARE(window.ShownPage(), 3);
    WriteHtml(fixture.Path("site/page.html"), {"x"});

    QtPlatform second(runtime / "Velorith.lock");
    // Refused the guard, second acts as a later start of the program.
    QVERIFY(!second.AcquireSingleInstanceGuard());
    // One HTML file among others: the Single File page with its input and output fields.
    QCOMPARE(HandOverFromAnotherThread(second,
                                       {fixture.Path("notes.txt"), fixture.Path("site/page.html")}),
             std::string());
    // The window takes the files through its event loop, so the fields are checked by polling.
    QTRY_COMPARE(Find<QLineEdit>(window, "inputFileField")->text(),
                 Q(fixture.Path("site/page.html")));
    QCOMPARE(window.ShownPage(), 0);
    QCOMPARE(Find<QLineEdit>(window, "outputFileField")->text(), Q(fixture.Path("site/page.js")));
    QVERIFY(FindAction(&window, "actionStartConversion")->isEnabled());

    // Two: the Files List page, added to what it lists.
    WriteHtml(fixture.Path("b.htm"), {"b"});
    WriteHtml(fixture.Path("a.html"), {"a"});
    QCOMPARE(HandOverFromAnotherThread(second, {fixture.Path("b.htm"), fixture.Path("a.html")}),
             std::string());
    // The list was empty before, so it now holds exactly the two files, sorted.
    QTRY_COMPARE(window.ShownPage(), 1);
    QCOMPARE(window.Files().size(), std::size_t(2));
    QCOMPARE(window.Files().Row(0).Filename, std::string("a.html"));
    QCOMPARE(window.StatusText(0), QString("Listed Files: 2"));
}

void StartUpTest::handOverWaitsUntilTheWindowIsIdle() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // Start-up registered a callback through which hand-overs arrive.
    QVERIFY(fixture.Desktop.Receiver);
    const std::string page = fixture.Path("page.html");
    WriteHtml(page, {"x"});
    auto* input = Find<QLineEdit>(window, "inputFileField");

    // Inside the pump of a long operation: the files wait.
    QTest::qWait(50);
    // Called directly, as the socket server would on an arriving message.
    fixture.Desktop.Receiver({page});
    const long pumps = window.PumpCount();
    // ProcessPendingEvents counts as one pump of a long operation; files arriving during it are
    // queued, not applied.
    window.ProcessPendingEvents();
    QCOMPARE(window.PumpCount(), pumps + 1);
    QCOMPARE(input->text(), QString());
    QCOMPARE(window.PendingHandOvers(), std::size_t(1));
    // Once the window is idle again, the queued files are taken and the queue empties.
    QTRY_COMPARE(input->text(), Q(page));
    QCOMPARE(window.PendingHandOvers(), std::size_t(0));

    // While a modal dialog is open: the files wait until it has closed.
    window.ShowPage(MainWindow::kTextBlockPage);
    const std::string other = fixture.Path("other.html");
    bool waitedInDialog = false;
    // Runs inside the modal loop of the options dialog opened below.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        fixture.Desktop.Receiver({other});
        // Events keep flowing for 300 ms inside the dialog; the files must still be waiting
        // afterwards.
        QTest::qWait(300);
        waitedInDialog =
            input->text() == Q(page) && window.ShownPage() == 2 && window.PendingHandOvers() == 1;
        // Closing the dialog lets RunOptionsCommand return, after which the queued files are
        // applied.
        dialog->close();
    });
    window.RunOptionsCommand();
    QVERIFY(waitedInDialog);
    QTRY_COMPARE(input->text(), Q(other));
    QCOMPARE(window.ShownPage(), 0);
}

// The socket server must drop a peer that sends a bad message, send it nothing back and pass
// nothing on, and still serve later peers.
void StartUpTest::hostilePeerIsCutOff() {
    TempDir runtime;
    QtPlatform first(runtime / "Velorith.lock");
    QVERIFY(first.AcquireSingleInstanceGuard());
    std::vector<std::vector<std::string>> received;
    QVERIFY(first.ListenForHandOvers(
        [&](std::vector<std::string> paths) { received.push_back(std::move(paths)); }));
    const QString name = Q(first.HandOverSocketPath());
    // A length far above the cap, then a message with an empty path.
    for (const std::string& bytes : {"VLR1" + BigEndian(0xFFFFFFF0u) + "aaaa",
                                     "VLR1" + BigEndian(3) + std::string("a\0\0", 3)}) {
        QLocalSocket peer;
        peer.connectToServer(name);
        QVERIFY(peer.waitForConnected(5000));
        peer.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // The server closing the connection puts the peer into UnconnectedState.
        QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, 5000);
        QCOMPARE(peer.readAll(), QByteArray());
    }
    QVERIFY(received.empty());
    // The server still serves an honest start afterwards.
    QtPlatform second(runtime / "Velorith.lock");
    // An empty string from HandOverToRunningInstance means success.
    QCOMPARE(HandOverFromAnotherThread(second, {"/b.html"}), std::string());
    QCOMPARE(received, (std::vector<std::vector<std::string>>{{"/b.html"}}));
}

void StartUpTest::helpAndVersionNeedNoDisplay_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("part");
    // Each row gives the option, how standard output must begin, and a text it must contain.
    QTest::newRow("--help") << "--help"
                            << "usage: velorith [FILE...]\n"
                            << "manual/index.html";
    QTest::newRow("-h") << "-h"
                        << "usage: velorith [FILE...]\n"
                        << "--version";
    // VELORITH_VERSION is a string literal joined to the surrounding ones.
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
    // Removing every display setting means the program must answer and exit before creating a GUI.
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
    // Standard error must stay empty as well.
    QCOMPARE(program.readAllStandardError(), QByteArray());
}

void StartUpTest::secondProgramStartEndsAndAStaleLockDoesNotBlock() {
    // The real program, copied with its data into a folder of its own, so that its settings
    // file and lock stay there.
    TempDir folder;
    namespace fs = std::filesystem;
    fs::copy_file(VELORITH_GUI_PATH, folder / "velorith");
    CopyShippedData("Templates", folder / "Templates");
    const std::string runtime = folder / "runtime";
    fs::create_directories(runtime);
    // Owner-only access is what a runtime folder is required to have; Qt warns on standard error
    // otherwise, and the checks below expect it empty.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const std::string settings = folder / "tessvane.ini";
    WriteBytes(settings, "[Velorith]\r\nMode=2\r\nLanguage=English (internal)\r\n");
    WriteHtml(folder / "site/page.html", {"<p>x</p>"});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the real windows start without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Lock and socket are made in this folder, as the paths checked below show.
    environment.insert("XDG_RUNTIME_DIR", Q(runtime));
    auto start = [&](QProcess& process, const QStringList& arguments = {}) {
        process.setProcessEnvironment(environment);
        process.setProgram(Q(folder / "velorith"));
        process.setArguments(arguments);
        // The working folder is site, so the relative "page.html" given below names
        // site/page.html.
        process.setWorkingDirectory(Q(folder / "site"));
        process.start();
        return process.waitForStarted();
    };
    const QString lockPath = Q(runtime + "/Velorith.lock");

    QProcess first;
    QVERIFY(start(first));
    // The socket's existence shows the first start holds the guard and is listening.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Q(runtime + "/Velorith.socket")), 15000);
    const std::string before = ReadBytes(settings);
    const ino_t identity = FileIdentity(settings);

    // "Open with": a relative path, taken against the second start's working folder.
    QProcess second;
    QVERIFY(start(second, {"page.html"}));
    // The second start hands its file to the first and ends.
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.readAllStandardError(), QByteArray());
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    // The second start wrote nothing: the settings file is the same file with the same bytes.
    QCOMPARE(ReadBytes(settings), before);
    QCOMPARE(FileIdentity(settings), identity);

    // The first window took the file: on close it saves the Single File page and its folder.
    first.terminate();
    QVERIFY(first.waitForFinished(30000));
    const std::string saved = ReadBytes(settings);
    QVERIFY(Contains(saved, "Mode=0\r\n"));
    // InDirectory is the site folder, with a trailing slash.
    QVERIFY(Contains(saved, "InDirectory=" + folder.Folder() + "site/\r\n"));

    // A guard held by a process that does not answer: the start says why and fails.
    {
        // Held by this test process, which runs no socket server, so the hand-over cannot be
        // answered.
        QLockFile held(lockPath);
        QVERIFY(held.tryLock(0));
        QProcess refused;
        QVERIFY(start(refused, {"page.html"}));
        QVERIFY(refused.waitForFinished(60000));
        QVERIFY(refused.exitCode() != 0);
        const QByteArray reason = refused.readAllStandardError();
        // The reason is a single line starting with the program name.
        QVERIFY2(reason.startsWith("velorith: ") && reason.count('\n') == 1, reason.constData());
        // The refused start must not touch the settings.
        QCOMPARE(ReadBytes(settings), saved);
    }

    // A crash leaves the lock and the socket behind; the next start is not blocked by them and
    // takes the hand-over itself.
    QProcess crashed;
    QVERIFY(start(crashed));
    // The lock's first line is the id of the process holding it.
    QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(runtime + "/Velorith.lock")
                                 .starts_with(std::to_string(crashed.processId()) + "\n"),
                             15000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Q(runtime + "/Velorith.socket")), 15000);
    // A kill signal gives no chance to remove the lock or socket.
    crashed.kill();
    QVERIFY(crashed.waitForFinished());
    QVERIFY(QFile::exists(lockPath));
    QProcess third;
    QVERIFY(start(third));
    QTRY_VERIFY_WITH_TIMEOUT(
        ReadBytes(runtime + "/Velorith.lock").starts_with(std::to_string(third.processId()) + "\n"),
        15000);
    // Still running after 1.5 s: the third took the guard over instead of handing over and ending.
    QVERIFY(!third.waitForFinished(1500));
    QProcess fourth;
    QVERIFY(start(fourth, {"page.html"}));
    // The fourth hands its file to the third and ends successfully.
    QVERIFY(fourth.waitForFinished(30000));
    QCOMPARE(fourth.exitCode(), 0);
    third.kill();
    third.waitForFinished();
}

void StartUpTest::platformLayerTrashAndDocuments() {
    TempDir folder;
    // The trash of this test lives in its own data folder, not in the user's.
    std::filesystem::create_directories(folder / "data");
    // QtPlatform puts the trash under XDG_DATA_HOME, so it lands in data/Trash/files.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder / "data"));
    WriteBytes(folder / "old.ini", "x");
    QtPlatform desktop(folder / "guard.lock");
    QVERIFY(desktop.MoveToTrash(folder / "old.ini"));
    QVERIFY(!std::filesystem::exists(folder / "old.ini"));
    QVERIFY(std::filesystem::exists(folder / "data/Trash/files/old.ini"));
    // Moving a file that does not exist fails.
    QVERIFY(!desktop.MoveToTrash(folder / "missing.ini"));
    const std::string documents = desktop.DocumentsFolder();
    QVERIFY(!documents.empty());
    // The Documents folder has no trailing slash unless it is the root.
    QVERIFY(documents == "/" || documents.back() != '/');
    QVERIFY(std::filesystem::is_directory(documents));
}

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
