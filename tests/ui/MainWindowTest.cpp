// The window's commands: the enabling table per page, the keys without a menu entry, the
// texts and their order, help and web commands, the template selector.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <functional>
#include <set>

#include "UiTestSupport.h"
#include "ui/CodeEditor.h"
#include "ui/EmailPage.h"
#include "ui/FilesListPage.h"
#include "ui/ImageButton.h"
#include "ui/LinkLabel.h"
#include "ui/ManualHelp.h"
#include "ui/Mnemonics.h"
#include "ui/PercentBar.h"
#include "ui/ProgramInfo.h"
#include "ui/SingleFilePage.h"
#include "ui/StatusPanels.h"
#include "ui/TextBlockPage.h"

using namespace velorith;
using namespace velorith::test;

namespace {

// Commands whose state the page decides; every other command is never disabled by it.
const char* const kPageCommands[] = {
    "OpenFile",        "SaveFileAs",     "AddFiles",        "AddFolder", "RemoveFromList",
    "StartConversion", "StopConversion", "TemplatesEditor", "Cut",       "Copy",
    "Delete",          "Paste",          "SelectAll",       "WordWrap",  "Font"};
// Commands that each row of the enabling table expects enabled on every page, whatever the page's
// content or the clipboard holds.
const char* const kAlwaysOn[] = {"Options", "Exit",     "HelpTopics",
                                 "About",   "MakerWeb", "ShowNextTip"};

// One row of the data-driven enabling table: the page to show, whether the clipboard holds text
// before the window starts, an optional step that fills the page, and which of kPageCommands must
// end up enabled.
struct EnablingCase {
    const char* Name;
    int Page;
    bool ClipboardText;
    // Runs after Start, since it needs the window's fields, and before ShowPage; an empty function
    // means the page is left as the window opened it.
    std::function<void(WindowFixture&)> Setup;
    // Names separated by single blanks, for example "Font Paste"; enablingTable splits it into a
    // set and checks every page command against it in both directions.
    const char* EnabledCommands;  // of kPageCommands; the others must be disabled
};

// A function-local static, so the vector is built once on first use and the same cases are seen by
// enablingTable_data and by each run of enablingTable that looks its case up by index.
const std::vector<EnablingCase>& EnablingCases() {
    static const std::vector<EnablingCase> cases = {
        {"single file, empty fields", 0, true, {}, "OpenFile SaveFileAs TemplatesEditor"},
        {"single file, existing input and an output", 0, false,
         [](WindowFixture& f) {
             // Writing the file gives the input path an existing file, which is what separates
             // this row, with StartConversion on, from the "input gone" row below.
             WriteHtml(f.Path("in.html"), {"<p>x</p>"});
             Find<QLineEdit>(f.Window(), "inputFileField")
                 ->setText(QString::fromStdString(f.Path("in.html")));
             Find<QLineEdit>(f.Window(), "outputFileField")
                 ->setText(QString::fromStdString(f.Path("in.js")));
         },
         "OpenFile SaveFileAs TemplatesEditor StartConversion"},
        {"single file, input gone", 0, false,
         [](WindowFixture& f) {
             // Both fields are filled but nothing is written at this path, so StartConversion must
             // stay off even with a complete-looking input and output.
             Find<QLineEdit>(f.Window(), "inputFileField")
                 ->setText(QString::fromStdString(f.Path("gone.html")));
             Find<QLineEdit>(f.Window(), "outputFileField")
                 ->setText(QString::fromStdString(f.Path("gone.js")));
         },
         "OpenFile SaveFileAs TemplatesEditor"},
        {"files list, empty", 1, true, {}, "AddFiles AddFolder TemplatesEditor SelectAll"},
        {"files list, rows, none selected", 1, false,
         [](WindowFixture& f) { f.Window().Files().AddPathsToList({f.Path("a.html")}); },
         "AddFiles AddFolder TemplatesEditor SelectAll StartConversion"},
        {"files list, a row selected", 1, false,
         [](WindowFixture& f) {
             // Two rows, then only the second (index 1) selected: RemoveFromList is expected only
             // here, while the row above with no selection leaves it off.
             f.Window().Files().AddPathsToList({f.Path("a.html"), f.Path("b.html")});
             Find<FilesListPage>(f.Window(), "filesListPage")->SelectOnly(1);
         },
         "AddFiles AddFolder TemplatesEditor SelectAll StartConversion RemoveFromList"},
        {"text block, empty, empty clipboard", 2, false, {}, "TemplatesEditor WordWrap Font"},
        {"text block, text, text on the clipboard", 2, true,
         [](WindowFixture& f) {
             // Text in the editor adds StartConversion and the editing commands Cut, Copy and
             // Delete; Paste joins because this row put text on the clipboard, unlike the empty
             // row above.
             Find<CodeEditor>(f.Window(), "inputCodeEditor")->setPlainText("<p>x</p>");
         },
         "TemplatesEditor WordWrap Font StartConversion Cut Copy Delete Paste"},
        {"e-mail, empty address, text on the clipboard", 3, true, {}, "Font Paste"},
        {"e-mail, ready address", 3, false,
         [](WindowFixture& f) {
             // An address in the box enables StartConversion; the clipboard was cleared for this
             // row, so Paste stays off while Font stays on as on every e-mail row.
             Find<QComboBox>(f.Window(), "addressBox")->setEditText("someone@example.com");
         },
         "Font StartConversion"},
    };
    return cases;
}

// Maps a short command name to the action's object name, for example "OpenFile" to
// "actionOpenFile"; the table loop verifies the result is non-null before using it.
QAction* Command(MainWindow& window, const std::string& name) {
    return FindAction(&window, ("action" + name).c_str());
}

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void enablingTable_data();
    void enablingTable();
    void ctrlNumberKeysShowPages();
    void escapeSetsTheStopFlagWhileIdle();
    void menuCaptionsAndShortcutTexts();
    void altLetterOpensTheMenuFromTheEditor();
    void mnemonicsAreUniqueAndFollowTheLanguage();
    void dialogsGetMnemonicsWhenShown();
    void windowIsResizableAndItsMiddleGrows();
    void languageChangeSwapsOnlyTheUntouchedPlaceholder();
    void helpTopicsWithoutTheHelpFile();
    void helpTopicsOpensTheHelpFile();
    void helpKeyOpensTheManualAtThePage_data();
    void helpKeyOpensTheManualAtThePage();
    void helpKeyInADialogOpensItsSection_data();
    void helpKeyInADialogOpensItsSection();
    void manualHoldsEverySectionTheProgramOpens();
    void webCommandsOpenTheMakersSite();
    void linkLabelChangesColourUnderThePointer();
    void templateSelectorStepsWithWrapAndFixesTheOutputName();
    void templateSelectorOffersEveryShippedTemplate();
    void showNextTipSwitchesToTheSingleFilePage();
    void copyNoticeTimerRemovesTheSelection();
    void exitClosesThroughTheClosePath();
    void insertKeySwitchesTheTypingModeAndIndicators();
    void enterTogglesTheNoScriptBox();
    void openInputFileProposesTheOutput_data();
    void openInputFileProposesTheOutput();
    void saveOutputAsFiltersByTheExtension_data();
    void saveOutputAsFiltersByTheExtension();
    void fileDialogsRememberTheFilterPair();
};

// Each row is named after its case and carries only the index; enablingTable fetches the index and
// takes the case from EnablingCases again.
void MainWindowTest::enablingTable_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < EnablingCases().size(); ++i)
        QTest::newRow(EnablingCases()[i].Name) << static_cast<int>(i);
}

void MainWindowTest::enablingTable() {
    QFETCH(int, index);
    const EnablingCase& c = EnablingCases()[static_cast<std::size_t>(index)];
    // The clipboard is set before the window starts, so Paste's state on the text and e-mail pages
    // follows the row's ClipboardText flag.
    if (c.ClipboardText)
        QGuiApplication::clipboard()->setText("clipboard text");
    else
        QGuiApplication::clipboard()->clear();
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    if (c.Setup)
        c.Setup(fixture);
    window.ShowPage(c.Page);

    std::set<std::string> on;
    // Splits the list at blanks: for "Font Paste" the first pass finds the blank at 4 and inserts
    // "Font", leaving "Paste"; the second finds none, inserts the whole rest and empties it, which
    // ends the loop.
    for (std::string rest = c.EnabledCommands; !rest.empty();) {
        const std::size_t space = rest.find(' ');
        on.insert(rest.substr(0, space));
        rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
    }
    for (const char* name : kPageCommands) {
        QAction* action = Command(window, name);
        QVERIFY(action);
        // Exact match both ways: a listed command must be enabled and an unlisted one disabled;
        // QVERIFY2 reports the command name on failure.
        QVERIFY2(action->isEnabled() == (on.count(name) > 0), name);
    }
    for (const char* name : kAlwaysOn)
        QVERIFY2(Command(window, name)->isEnabled(), name);
    // The template selector is off only on the e-mail page, and the progress bar is visible only
    // on the single file page; isVisibleTo measures visibility relative to the window, not the
    // screen.
    QCOMPARE(Find<QComboBox>(window, "templateSelector")->isEnabled(),
             c.Page != MainWindow::kEmailPage);
    QCOMPARE(Find<PercentBar>(window, "statusProgressBar")->isVisibleTo(&window),
             c.Page == MainWindow::kSingleFilePage);
}

// Ctrl+1 to Ctrl+4 show pages 0 to 3, and showing the e-mail and text block pages also moves the
// focus to their main field.
void MainWindowTest::ctrlNumberKeysShowPages() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier);
    QCOMPARE(window.ShownPage(), 3);
    QCOMPARE(Find<QTabWidget>(window, "pages")->currentIndex(), 3);
    QCOMPARE(QApplication::focusWidget(), Find<QComboBox>(window, "addressBox"));
    QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(window.ShownPage(), 2);
    QCOMPARE(QApplication::focusWidget(), Find<CodeEditor>(window, "inputCodeEditor"));
    QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(window.ShownPage(), 1);
    QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(window.ShownPage(), 0);
    // The page shown last is what the close path saves as Mode.
    QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier);
    window.close();
    // Ctrl+4 then Ctrl+3 leaves page 2 shown at close, so the saved settings must hold "Mode=2"
    // with a CR LF line ending.
    QVERIFY(fixture.SettingsText().find("Mode=2\r\n") != std::string::npos);
}

void MainWindowTest::escapeSetsTheStopFlagWhileIdle() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    Find<CodeEditor>(window, "inputCodeEditor")->setPlainText("<p>a</p>");
    QVERIFY(!window.StopRequested());
    // Escape while no conversion runs still raises the stop flag, as the StopRequested check
    // before and after the key shows.
    QTest::keyClick(Find<CodeEditor>(window, "inputCodeEditor"), Qt::Key_Escape);
    QVERIFY(window.StopRequested());
    // The next Start clears it first: the conversion runs whole.
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!window.StopRequested());
    // The expected line shows the conversion's escaping: "</p>" becomes "<\/p>" and the line ends
    // with an escaped "\n" inside the quoted string.
    QVERIFY(Find<CodeEditor>(window, "outputCodeEditor")
                ->toPlainText()
                .contains("document.write(\"<p>a<\\/p>\\n\");"));
}

// A caption with its mnemonic marker taken out ("&&" stays a literal ampersand).
QString WithoutMnemonic(const QString& caption) {
    QString plain;
    // For example "&Open" gives "Open", "S&&ave" gives "S&ave", and a lone "&" at the very end is
    // kept because no character follows it.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A single ampersand before another character is the marker and is skipped; an ampersand
        // followed by another ampersand is a literal and falls through.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size() &&
            caption[i + 1] != QLatin1Char('&'))
            continue;
        plain += caption[i];
        // After copying the first of a doubled pair, the second is copied as well and the index
        // advances past it, so "&&" becomes one "&" and is never taken as a marker.
        if (caption[i] == QLatin1Char('&'))
            plain += caption[++i];
    }
    return plain;
}

void MainWindowTest::menuCaptionsAndShortcutTexts() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    QStringList titles;
    for (QAction* menu : window.menuBar()->actions())
        titles << menu->text();
    // Each short top-level caption carries one blank on each side; the end of this test shows a
    // five-letter caption gets none.
    QCOMPARE(titles, (QStringList{" &File ", " &Edit ", " &View ", " &Help "}));
    const std::pair<const char*, const char*> items[] = {
        {"OpenFile", "Open File\tCtrl+O"},
        {"SaveFileAs", "Save File as...\tCtrl+S"},
        {"RemoveFromList", "Remove from List\tCtrl+Del"},
        {"Options", "Options\tCtrl+Enter"},
        {"StopConversion", "Stop Conversion\tEsc"},
        {"TemplatesEditor", "Script Templates Editor"},
        {"Exit", "Exit\tAlt+F4"},
        {"Delete", "Delete\tDel"},
        {"ShowNextTip", "Show Next Tip\tF3"},
        {"MakerWeb", "Tamberlin on the Web"}};
    // Comparing with the marker removed keeps these checks independent of which letter carries the
    // mnemonic; the line after pins the marker for Open File alone.
    for (const auto& [name, text] : items)
        QCOMPARE(WithoutMnemonic(Command(window, name)->text()), QString(text));
    QCOMPARE(Command(window, "OpenFile")->text(), QString("&Open File\tCtrl+O"));
    // The tool tip holds the bare command name, without the shortcut text the menu entry carries
    // after its tab.
    QCOMPARE(Command(window, "StartConversion")->toolTip(), QString("Start Conversion"));
    QVERIFY(Command(window, "WordWrap")->isChecked());
    // A menu caption of five characters or more has no blanks added.
    window.Texts().SetText(24, "Hilfe");
    window.ApplyInterfaceTexts();
    QCOMPARE(window.menuBar()->actions().at(3)->text(), QString("&Hilfe"));
}

// The mnemonic characters of the captions of one menu (or the menu bar), lower case; a
// caption without one fails.
QList<QChar> MenuMnemonics(const QList<QAction*>& actions) {
    // The keys in caption order, with separators skipped; a caption without a mnemonic contributes
    // a null QChar, which callers find with contains(QChar()).
    QList<QChar> keys;
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        const QChar key = MnemonicOf(action->text());
        // The warning names the caption, since the caller's check only reports that some entry
        // lacks a key.
        if (key.isNull())
            qWarning() << "no mnemonic:" << action->text();
        keys.append(key);
    }
    return keys;
}

void VerifyMenusHaveUniqueMnemonics(QMenuBar* bar) {
    // The first group is the menu bar's titles; each title's own menu then follows as a separate
    // group, since mnemonics need be unique only within one group.
    QList<QList<QAction*>> groups{bar->actions()};
    for (QAction* title : bar->actions())
        groups.append(title->menu()->actions());
    for (const QList<QAction*>& group : groups) {
        const QList<QChar> keys = MenuMnemonics(group);
        QVERIFY(!keys.contains(QChar()));
        // Duplicates show as a set smaller than the list: keys f, e, v, h give 4 and 4, while f,
        // e, f give 2 against 3.
        QCOMPARE(QSet<QChar>(keys.begin(), keys.end()).size(), keys.size());
    }
    // The shortcut text stays after the tab, in the key names of the language ("Strg+O").
    const QString openKeys = QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText);
    for (QAction* action : bar->actions().at(0)->menu()->actions())
        if (action->objectName() == QLatin1String("actionOpenFile"))
            QVERIFY(action->text().endsWith(QLatin1Char('\t') + openKeys));
}

// Alt+F typed into the text editor must open the File menu and leave the editor empty, so the key
// is not also taken as typed text.
void MainWindowTest::altLetterOpensTheMenuFromTheEditor() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    auto* editor = Find<CodeEditor>(window, "inputCodeEditor");
    editor->setFocus();
    // Focus changes arrive through events, so QTRY_VERIFY waits for the editor to hold focus
    // before the key is sent.
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_F, Qt::AltModifier);
    auto* fileMenu = Find<QMenu>(window, "menuFile");
    QTRY_VERIFY(fileMenu->isVisible());
    QVERIFY(editor->toPlainText().isEmpty());
    // The popup opened by Alt+F is closed before the window is torn down.
    fileMenu->close();
}

void MainWindowTest::mnemonicsAreUniqueAndFollowTheLanguage() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    VerifyMenusHaveUniqueMnemonics(window.menuBar());
    const QString englishEdit = window.menuBar()->actions().at(1)->text();
    // Russian: letters of another script carry the keys.
    for (const char* language : {"Russkij", "Deutsch"}) {
        window.Settings().Language = language;
        LoadLanguage(window.Locations().LanguageFolders, window.Settings().Language, window.Texts(),
                     window.Languages(), window);
        VerifyMenusHaveUniqueMnemonics(window.menuBar());
    }
    const QString germanEdit = window.menuBar()->actions().at(1)->text();
    QVERIFY(germanEdit != englishEdit);
    // Removing the markers and the side blanks from the German Edit caption must leave exactly the
    // loaded text for TextKey::Edit.
    QCOMPARE(QString(germanEdit).remove(QLatin1Char('&')).trimmed(),
             QString::fromUtf8(window.Texts().Text(TextKey::Edit).c_str()).trimmed());
    // The same texts again give the same keys.
    window.ApplyInterfaceTexts();
    QCOMPARE(window.menuBar()->actions().at(1)->text(), germanEdit);
}

// A plain dialog parented to the window gets mnemonics when shown: "Save" takes S, and "Skip",
// whose first letter is taken, takes its next letter k.
void MainWindowTest::dialogsGetMnemonicsWhenShown() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    QDialog dialog(&window);
    auto* row = new QVBoxLayout(&dialog);
    auto* save = new QPushButton(QStringLiteral("Save"), &dialog);
    auto* skip = new QPushButton(QStringLiteral("Skip"), &dialog);
    row->addWidget(save);
    row->addWidget(skip);
    dialog.show();
    QCOMPARE(save->text(), QString("&Save"));
    QCOMPARE(skip->text(), QString("S&kip"));
}

// The window must shrink to fit a small screen, grow beyond its designed size, and hand the extra
// space to each page's main widget.
void MainWindowTest::windowIsResizableAndItsMiddleGrows() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    const QSize designed = window.size();
    // Small enough for a 1280x800 screen at 150 % scaling.
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
    // 1280 and 800 divided by 1.5 give about 853 and 533, the logical size of such a screen; the
    // message shows the measured minimum.
    QVERIFY2(minimum.width() <= 853 && minimum.height() <= 533,
             qPrintable(QStringLiteral("%1x%2").arg(minimum.width()).arg(minimum.height())));
    QVERIFY(window.maximumSize().width() > designed.width());

    // A page and the object name of a widget on it that must widen when the window grows.
    struct Grower {
        int Page;
        const char* Name;
    };
    const Grower growers[] = {{MainWindow::kSingleFilePage, "tipText"},
                              {MainWindow::kFilesListPage, "filesList"},
                              {MainWindow::kTextBlockPage, "inputCodeEditor"},
                              {MainWindow::kTextBlockPage, "outputCodeEditor"},
                              {MainWindow::kEmailPage, "emailOutputEditor"}};
    for (const Grower& grower : growers) {
        // Each widget is measured from the designed size, so the window is reset first and
        // QTRY_COMPARE waits until the resize has taken effect.
        window.resize(designed);
        window.ShowPage(grower.Page);
        auto* widget = Find<QWidget>(window, grower.Name);
        QTRY_COMPARE(window.size(), designed);
        // Processing events lets the layout settle before the widget's size is read, both before
        // and after the growth.
        QApplication::processEvents();
        const QSize before = widget->size();
        // The window grows by 200 by 150, and only the widget's width is required to grow.
        window.resize(designed + QSize(200, 150));
        QTRY_COMPARE(window.size(), designed + QSize(200, 150));
        QApplication::processEvents();
        QVERIFY2(widget->width() > before.width(), grower.Name);
    }
    // The status bar stays at the bottom edge.
    QCOMPARE(window.statusBar()->geometry().bottom(), window.height() - 1);
}

void MainWindowTest::languageChangeSwapsOnlyTheUntouchedPlaceholder() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // The link text box starts with the placeholder text, which the language change below replaces
    // because the field was not edited.
    QCOMPARE(Find<QLineEdit>(window, "linkTextBox")->text(), QString("[optional]"));
    Find<QLineEdit>(window, "subjectBox")->setText("Hello");
    window.Settings().Language = "Deutsch";
    LoadLanguage(window.ProgramFolder(), window.Settings().Language, window.Texts(),
                 window.Languages(), window);
    // The placeholder becomes text 44 of the new language, while the subject typed by hand keeps
    // "Hello".
    QCOMPARE(Find<QLineEdit>(window, "linkTextBox")->text(),
             QString::fromUtf8(window.Texts().Text(44).c_str()));
    QCOMPARE(Find<QLineEdit>(window, "subjectBox")->text(), QString("Hello"));
    // Tab captions and status panel 4 are retranslated too, and loading the language reports no
    // error.
    QCOMPARE(Find<QTabWidget>(window, "pages")->tabText(1), QString("Dateiliste"));
    QCOMPARE(window.StatusText(4), QString("Ausgabe: JavaScript"));
    QVERIFY(fixture.Prompts.Errors.empty());
}

// With neither the manual nor the old help file present, F1 reports one error naming the manual's
// path and opens nothing.
void MainWindowTest::helpTopicsWithoutTheHelpFile() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    QTest::keyClick(&window, Qt::Key_F1);
    // The message names the manual the program looked for, not the old help file.
    QCOMPARE(fixture.Prompts.Errors,
             std::vector<std::string>{"File with filename \"" + fixture.Path("manual/index.html") +
                                      "\" not found!"});
    QVERIFY(fixture.Desktop.OpenedFiles.empty());
    QVERIFY(fixture.Desktop.OpenedAddresses.empty());
}

// With only the old help file present, F1 opens it as a file and reports no error.
void MainWindowTest::helpTopicsOpensTheHelpFile() {
    WindowFixture fixture;
    WriteBytes(fixture.Path("tessvane.chm"), "help");
    MainWindow& window = fixture.Start();
    QTest::keyClick(&window, Qt::Key_F1);
    QVERIFY(fixture.Prompts.Errors.empty());
    QCOMPARE(fixture.Desktop.OpenedFiles, std::vector<std::string>{fixture.Path("tessvane.chm")});
}

// Each page maps to its section anchor in the manual; the last row adds the old help file to show
// that the manual is preferred when both exist.
void MainWindowTest::helpKeyOpensTheManualAtThePage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("oldHelpFileToo");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("Single File") << 0 << false << "single-file";
    QTest::newRow("Files List") << 1 << false << "files-list";
    QTest::newRow("Text Block") << 2 << false << "text-block";
    QTest::newRow("Email To JavaScript") << 3 << false << "email";
    QTest::newRow("the manual wins over tessvane.chm") << 0 << true << "single-file";
}

void MainWindowTest::helpKeyOpensTheManualAtThePage() {
    QFETCH(int, page);
    QFETCH(bool, oldHelpFileToo);
    QFETCH(QString, anchor);
    WindowFixture fixture;
    WriteBytes(fixture.Path("manual/index.html"), "<html></html>");
    if (oldHelpFileToo)
        WriteBytes(fixture.Path("tessvane.chm"), "help");
    MainWindow& window = fixture.Start();
    window.ShowPage(page);
    QTest::keyClick(&window, Qt::Key_F1);
    QVERIFY(fixture.Prompts.Errors.empty());
    QVERIFY(fixture.Desktop.OpenedFiles.empty());
    // The manual is opened as a file URL with the page's anchor, for example
    // ".../manual/index.html#files-list" for page 1, never as a plain file.
    QCOMPARE(fixture.Desktop.OpenedAddresses,
             std::vector<std::string>{"file://" + fixture.Path("manual/index.html") + "#" +
                                      anchor.toStdString()});
}

void MainWindowTest::helpKeyInADialogOpensItsSection_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("titleBarButton");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("Options, F1") << "Options" << false << "options";
    QTest::newRow("Options, title bar ?") << "Options" << true << "options";
    QTest::newRow("Script Templates Editor, F1") << "TemplatesEditor" << false << "template-editor";
    QTest::newRow("Script Templates Editor, title bar ?")
        << "TemplatesEditor" << true << "template-editor";
}

// Both F1 and the title bar's help button inside the Options or templates dialog must open the
// manual at that dialog's section.
void MainWindowTest::helpKeyInADialogOpensItsSection() {
    QFETCH(QString, command);
    QFETCH(bool, titleBarButton);
    QFETCH(QString, anchor);
    WindowFixture fixture;
    WriteBytes(fixture.Path("manual/index.html"), "<html></html>");
    MainWindow& window = fixture.Start();
    bool seen = false;
    bool whatsThisMode = false;
    // The command runs a modal dialog and trigger returns only when it closes, so this zero-delay
    // timer is queued first and fires inside the dialog's own event loop.
    QTimer::singleShot(0, &window, [&] {
        QWidget* dialog = nullptr;
        // The assignment sits inside QTRY_VERIFY, which retries until a modal widget exists and
        // leaves it in dialog.
        QTRY_VERIFY(dialog = QApplication::activeModalWidget());
        QTRY_VERIFY(dialog->isActiveWindow());
        seen = true;
        if (titleBarButton) {
            // What the desktop sends when the title bar's context-help button is clicked.
            QEvent enter(QEvent::EnterWhatsThisMode);
            QApplication::sendEvent(qApp, &enter);
            // The window is expected to intercept the event and open the manual, so What's This
            // mode must not be active; leaving it afterwards resets the state either way.
            whatsThisMode = QWhatsThis::inWhatsThisMode();
            QWhatsThis::leaveWhatsThisMode();
        } else {
            QTest::keyClick(dialog, Qt::Key_F1);
        }
        // Closing the dialog ends its event loop so that trigger returns and the checks below run.
        dialog->close();
    });
    Command(window, command.toStdString())->trigger();
    // seen proves the timer fired while the dialog was up; otherwise the remaining checks would
    // pass without a dialog ever being shown.
    QVERIFY(seen);
    QVERIFY(!whatsThisMode);
    QVERIFY(fixture.Prompts.Errors.empty());
    QCOMPARE(fixture.Desktop.OpenedAddresses,
             std::vector<std::string>{"file://" + fixture.Path("manual/index.html") + "#" +
                                      anchor.toStdString()});
}

// Reads the manual from the source tree and requires an id attribute for each section from 0
// through CommandLine, so sections must stay numbered contiguously up to CommandLine.
void MainWindowTest::manualHoldsEverySectionTheProgramOpens() {
    const std::string manual = ReadBytes(VELORITH_SOURCE_DIR "/docs/manual.html");
    QVERIFY(!manual.empty());
    for (int i = 0; i <= static_cast<int>(ManualSection::CommandLine); ++i) {
        const std::string id = std::string("id=\"") + ManualAnchor(ManualSection(i)) + "\"";
        QVERIFY2(Contains(manual, id), id.c_str());
    }
}

// The menu command and a click on the link each open the site once, giving two identical entries
// in order.
void MainWindowTest::webCommandsOpenTheMakersSite() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    Command(window, "MakerWeb")->trigger();
    LinkLabel* link = Find<LinkLabel>(window, "makerLink");
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    QCOMPARE(fixture.Desktop.OpenedAddresses,
             (std::vector<std::string>{kMakerWebAddress, kMakerWebAddress}));
}

void MainWindowTest::linkLabelChangesColourUnderThePointer() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    LinkLabel* link = Find<LinkLabel>(window, "makerLink");
    // Colours of the palette: the link's, then the hot one, each readable on the window.
    const auto shown = [link] { return link->palette().color(link->foregroundRole()); };
    const QColor normal = shown();
    QVERIFY(normal == link->palette().color(QPalette::Link) ||
            normal == link->palette().color(QPalette::Highlight));
    QVERIFY(link->font().underline());
    // The event carries local and global positions of the point (2, 2), as a real pointer entry
    // would.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(link, &enter);
    // Entering must change the colour and show the hand cursor; leaving must restore both exactly.
    QVERIFY(shown() != normal);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    QCOMPARE(shown(), normal);
    QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);
    // Enter on the focused link opens it as a click does.
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Return);
    // The fresh window has opened nothing before, so Return on the focused link yields exactly one
    // address.
    QCOMPARE(fixture.Desktop.OpenedAddresses, std::vector<std::string>{kMakerWebAddress});
}

// With the full shipped set copied in, the selector lists every template in byte order, so "PHP"
// precedes "Perl" because 'H' sorts before 'e'.
void MainWindowTest::templateSelectorOffersEveryShippedTemplate() {
    WindowFixture fixture(ProgramFiles{.Templates = false});
    CopyShippedData("Templates", fixture.Path("Templates"));
    MainWindow& window = fixture.Start();
    QComboBox* box = Find<QComboBox>(window, "templateSelector");
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    const QStringList expected{"C",    "C++",   "Go",   "JavaScript", "JavaScript-Module",
                               "Lua",  "PHP",   "Perl", "Python",     "Ruby",
                               "Rust", "Shell", "Tcl"};
    QCOMPARE(shown, expected);
    // With no settings the first one is in force.
    QCOMPARE(window.Script().FileExt, std::string("c"));
    QCOMPARE(window.StatusText(4), QString("Output: C"));
}

// The default window offers five templates; Up from index 0 wraps to 4 (Shell), and Down from 4
// wraps back to 0.
void MainWindowTest::templateSelectorStepsWithWrapAndFixesTheOutputName() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    QComboBox* box = Find<QComboBox>(window, "templateSelector");
    const QStringList expected{"JavaScript", "PHP", "Perl", "Python", "Shell"};
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    QCOMPARE(shown, expected);
    QCOMPARE(box->currentIndex(), 0);
    Find<QLineEdit>(window, "outputFileField")->setText("/site/page.js");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->currentIndex(), 4);
    QCOMPARE(window.Script().FileExt, std::string("sh"));
    // Choosing Shell swaps the output name's extension, so "/site/page.js" becomes
    // "/site/page.sh", and wrapping back restores ".js".
    QCOMPARE(Find<QLineEdit>(window, "outputFileField")->text(), QString("/site/page.sh"));
    QCOMPARE(window.StatusText(4), QString("Output: Shell"));
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(Find<QLineEdit>(window, "outputFileField")->text(), QString("/site/page.js"));
    QTest::keyClick(box, Qt::Key_Down);
    // The third key lands on index 1, PHP, which is remembered and written as ScriptName at close.
    QCOMPARE(window.TemplateList().RememberedTemplateName, std::string("PHP"));
    window.close();
    QVERIFY(fixture.SettingsText().find("ScriptName=PHP\r\n") != std::string::npos);
}

void MainWindowTest::showNextTipSwitchesToTheSingleFilePage() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // The single file page shows a tip at start, so F3 can be checked for producing a different
    // one.
    const QString first = Find<QPlainTextEdit>(window, "tipText")->toPlainText();
    QVERIFY(!first.isEmpty());
    window.ShowPage(MainWindow::kFilesListPage);
    QTest::keyClick(&window, Qt::Key_F3);
    QCOMPARE(window.ShownPage(), 0);
    QVERIFY(Find<QPlainTextEdit>(window, "tipText")->toPlainText() != first);
    // After one F3 in a fresh window the tip counter in the settings reads 3.
    QCOMPARE(window.Settings().NumberTips, 3);
}

// A finished conversion copies the whole output to the clipboard and selects it; a timer later
// shows the notice and removes the selection.
void MainWindowTest::copyNoticeTimerRemovesTheSelection() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    Find<CodeEditor>(window, "inputCodeEditor")->setPlainText("<b>x</b>");
    window.StartConversion();
    CodeEditor* output = Find<CodeEditor>(window, "outputCodeEditor");
    QVERIFY(output->HasSelectedText());
    // Start Conversion empties panel 0 as soon as the worker returns; the timer shows the
    // notice again when it fires.
    QCOMPARE(window.StatusText(0), QString(" "));
    // Waits up to 2000 ms for the timer; once it has fired, the selection is gone and the cursor
    // sits at the start of the output.
    QTRY_COMPARE_WITH_TIMEOUT(window.StatusText(0), QString("Copied to Clipboard"), 2000);
    QVERIFY(!output->HasSelectedText());
    QCOMPARE(output->textCursor().position(), 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), output->toPlainText());
}

// Alt+F4 takes the same close path as closing the window, so the settings are written with the
// section header and Mode=3 from the e-mail page.
void MainWindowTest::exitClosesThroughTheClosePath() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kEmailPage);
    QTest::keyClick(&window, Qt::Key_F4, Qt::AltModifier);
    QTRY_VERIFY(!window.isVisible());
    const std::string saved = fixture.SettingsText();
    QVERIFY(saved.find("[Velorith]") != std::string::npos);
    QVERIFY(saved.find("Mode=3\r\n") != std::string::npos);
}

// Panel 3 shows the typing mode with two leading blanks: after "abc" and a jump to the start,
// Insert switches to overwrite, so X replaces a and gives "Xbc".
void MainWindowTest::insertKeySwitchesTheTypingModeAndIndicators() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    QCOMPARE(window.StatusText(3), QString("  INS"));
    CodeEditor* input = Find<CodeEditor>(window, "inputCodeEditor");
    QTest::keyClicks(input, "abc");
    input->moveCursor(QTextCursor::Start);
    QTest::keyClick(input, Qt::Key_Insert);
    QCOMPARE(window.StatusText(3), QString("  OVR"));
    QTest::keyClicks(input, "X");
    QCOMPARE(input->toPlainText(), QString("Xbc"));
    // The e-mail editor always inserts.
    CodeEditor* email = Find<CodeEditor>(window, "emailOutputEditor");
    // Switching the input editor to overwrite leaves the e-mail editor inserting, as its
    // overwriteMode shows.
    QVERIFY(!email->overwriteMode());
    QTest::keyClick(input, Qt::Key_Insert);
    QCOMPARE(window.StatusText(3), QString("  INS"));
    // Back in insert mode the cursor sits after X at position 1, so Y is inserted there, giving
    // "XYbc".
    QTest::keyClicks(input, "Y");
    QCOMPARE(input->toPlainText(), QString("XYbc"));
    // On the Single File page the indicators are blank.
    window.ShowPage(MainWindow::kSingleFilePage);
    // Insert on the single file page leaves panels 2 and 3 blank.
    QTest::keyClick(&window, Qt::Key_Insert);
    QCOMPARE(window.StatusText(2), QString(" "));
    QCOMPARE(window.StatusText(3), QString(" "));
}

// Both the main Return key and the keypad's Enter toggle the focused check box, so two presses
// leave it unchecked again.
void MainWindowTest::enterTogglesTheNoScriptBox() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kEmailPage);
    QCheckBox* box = Find<QCheckBox>(window, "noScriptBox");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(box->isChecked());
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!box->isChecked());
}

// A remembered output folder is kept; an empty one falls back to the chosen input's folder, which
// is then remembered.
void MainWindowTest::openInputFileProposesTheOutput_data() {
    QTest::addColumn<QString>("outDirectory");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("outDirectoryAfter");
    QTest::newRow("remembered output folder") << "/out/"
                                              << "/out/index.js"
                                              << "/out/";
    QTest::newRow("no output folder") << ""
                                      << "/web/index.js"
                                      << "/web/";
}

// Ctrl+O takes the queued answer; the input field, the input folder and the proposed output name
// all follow the chosen file.
void MainWindowTest::openInputFileProposesTheOutput() {
    QFETCH(QString, outDirectory);
    QFETCH(QString, proposed);
    QFETCH(QString, outDirectoryAfter);
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.Settings().OutDirectory = outDirectory.toStdString();
    // A folder that does not exist, so the dialog is expected to start in the Documents folder
    // instead.
    window.Settings().InDirectory = "/no/such/folder/";
    FileDialogAnswer answer;
    answer.Accepted = true;
    answer.Paths = {"/web/index.html"};
    fixture.Dialogs.Answers = {answer};
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    const FileDialogRequest& request = fixture.Dialogs.Requests.at(0);
    QCOMPARE(request.Mode, FileDialogRequest::Kind::OpenFile);
    // A remembered folder that is gone is not used.
    QCOMPARE(request.StartFolder, fixture.Desktop.Documents + "/");
    QCOMPARE(request.FileName, std::string());
    QCOMPARE(Find<QLineEdit>(window, "inputFileField")->text(), QString("/web/index.html"));
    // The proposal keeps the input's base name with the current template's extension:
    // "/web/index.html" gives "index.js" in the output folder.
    QCOMPARE(Find<QLineEdit>(window, "outputFileField")->text(), proposed);
    QCOMPARE(window.Settings().InDirectory, std::string("/web/"));
    QCOMPARE(QString::fromStdString(window.Settings().OutDirectory), outDirectoryAfter);
    QVERIFY(FindAction(&window, "actionStartConversion")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(window, "inputFileField"));
}

// The dialog gets the base name without folder or extension, and a filter built from the
// extension; an empty box, a bare dot or no extension falls back to js.
void MainWindowTest::saveOutputAsFiltersByTheExtension_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("filter");
    QTest::newRow("an extension") << "/out/page.php"
                                  << "page"
                                  << "Script Files (*.php)|*.php;";
    QTest::newRow("empty box") << ""
                               << ""
                               << "Script Files (*.js)|*.js;";
    QTest::newRow("a bare dot") << "/out/page."
                                << "page"
                                << "Script Files (*.js)|*.js;";
    QTest::newRow("no extension") << "/out/page"
                                  << "page"
                                  << "Script Files (*.js)|*.js;";
}

// The output button asks for a save file starting in the remembered output folder; the answer
// becomes the field's text and sets the output folder to its directory.
void MainWindowTest::saveOutputAsFiltersByTheExtension() {
    QFETCH(QString, output);
    QFETCH(QString, fileName);
    QFETCH(QString, filter);
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.Settings().OutDirectory = fixture.Folder();
    Find<QLineEdit>(window, "outputFileField")->setText(output);
    FileDialogAnswer answer;
    answer.Accepted = true;
    answer.Paths = {"/chosen/name"};
    fixture.Dialogs.Answers = {answer};
    Find<ImageButton>(window, "outputFileButton")->click();
    const FileDialogRequest& request = fixture.Dialogs.Requests.at(0);
    QCOMPARE(request.Mode, FileDialogRequest::Kind::SaveFile);
    QCOMPARE(QString::fromStdString(request.FileName), fileName);
    QCOMPARE(QString::fromStdString(request.Filter), filter);
    QCOMPARE(request.StartFolder, fixture.Folder());
    // A name without an extension is taken as it was typed.
    QCOMPARE(Find<QLineEdit>(window, "outputFileField")->text(), QString("/chosen/name"));
    QCOMPARE(window.Settings().OutDirectory, std::string("/chosen/"));
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(window, "outputFileField"));
}

// Only one answer is queued: the first dialog picks filter index 1, and the second request must
// start with that index.
void MainWindowTest::fileDialogsRememberTheFilterPair() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    FileDialogAnswer answer;
    answer.Accepted = true;
    answer.Paths = {"/web/notes.txt"};
    answer.FilterIndex = 1;
    fixture.Dialogs.Answers = {answer};
    Find<ImageButton>(window, "inputFileButton")->setFocus();
    QTest::keyClick(Find<ImageButton>(window, "inputFileButton"), Qt::Key_Return);
    // A cancelled dialog changes nothing but the focus.
    QTest::keyClick(Find<ImageButton>(window, "inputFileButton"), Qt::Key_Return);
    QCOMPARE(fixture.Dialogs.Requests.size(), std::size_t(2));
    // The first request starts at filter 0; the second starts at 1 because the first answer's
    // choice was remembered.
    QCOMPARE(fixture.Dialogs.Requests[0].FilterIndex, 0);
    QCOMPARE(fixture.Dialogs.Requests[1].FilterIndex, 1);
    // The field keeps the first answer's path after the second dialog, and focus moves to the
    // field.
    QCOMPARE(Find<QLineEdit>(window, "inputFileField")->text(), QString("/web/notes.txt"));
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(window, "inputFileField"));
}

// QTEST_MAIN supplies main, creating the application and running every private slot; the moc
// include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
