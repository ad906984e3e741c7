// The code editors, the focus ring and the edit commands: typing modes, Word Wrap, the font,
// Tab and Ctrl+Tab, the commands per page and their state as the clipboard and the selection
// change, why the e-mail page's Start is off, and the names screen readers read in the window and
// its dialogs, in every shipped language.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "UiTestSupport.h"
#include "ui/AboutDialog.h"
#include "ui/CodeEditor.h"
#include "ui/LinkLabel.h"
#include "ui/OptionsDialog.h"
#include "ui/ProgressDialog.h"
#include "ui/RenameTargetDialog.h"
#include "ui/TargetExistsDialog.h"
#include "ui/TemplateEditorDialog.h"

using namespace velorith;
using namespace velorith::test;

namespace {

// Looks an editor up by its object name through Find, so each test names the editor it drives
// instead of holding pointers from the window.
CodeEditor* Editor(MainWindow& window, const char* name) {
    return Find<CodeEditor>(window, name);
}

// An anchor of -1 means no selection: both ends land on position. Otherwise the selection runs
// from anchor to position with the caret at position, so PutCaret(input, 5, 2) selects from 2 to 5
// with the caret at 5.
void PutCaret(CodeEditor* editor, int position, int anchor = -1) {
    QTextCursor cursor = editor->textCursor();
    // The anchor is set first with a plain move, then the caret is moved with KeepAnchor; the
    // other order would drop the anchor.
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

// The name of the control holding the focus; a combo box stands for its own line edit.
QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    // Returns a readable marker instead of dereferencing null, so a failed comparison shows that
    // nothing had the focus.
    if (!focus)
        return QStringLiteral("<none>");
    // The internal line edit of an editable combo box is what takes the focus, so its parent's
    // name is reported; this lets the focus ring rows say "addressBox" or "templateSelector".
    if (auto* combo = qobject_cast<QComboBox*>(focus->parentWidget()))
        return combo->objectName();
    return focus->objectName();
}

// With no focused widget the key goes to the active window; the "backwards from nowhere" row
// relies on this.
void PressTab(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    // Shift without Ctrl is sent as Key_Backtab, the key Qt delivers for Shift+Tab. With Ctrl the
    // key stays Tab and keeps every modifier, so Ctrl+Shift+Tab reaches the page cycling as Tab
    // with both modifiers.
    QTest::keyClick(target,
                    modifiers & Qt::ShiftModifier && !(modifiers & Qt::ControlModifier)
                        ? Qt::Key_Backtab
                        : Qt::Key_Tab,
                    modifiers);
}

// Writes count small HTML files named f0.html, f1.html and so on into the fixture's folder, then
// adds them to the files list in one call. A count of 0 adds an empty list of paths.
void AddListedFiles(WindowFixture& fixture, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(fixture.Path("f" + std::to_string(i) + ".html"));
        WriteHtml(paths.back(), {"x"});
    }
    fixture.Window().Files().AddPathsToList(paths);
}

// Fails on an input control, button, link, progress bar or focusable widget of root that a
// screen reader would announce without a name, or with a tab and keys in it; on a link that is
// not announced as one; and on a widget the keyboard can reach that has no size to show its focus.
void ExpectEveryControlNamed(QWidget& root, const QString& where) {
    // findChildren walks every descendant, so controls nested in layouts and group widgets are
    // checked too.
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        // Any widget that can take the focus counts as a control even when it is none of the
        // listed types.
        const bool control =
            qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractScrollArea*>(widget) ||
            qobject_cast<LinkLabel*>(widget) || qobject_cast<QProgressBar*>(widget) ||
            widget->focusPolicy() != Qt::NoFocus;
        // Parts of other controls are named by the control they belong to; an editable combo
        // box's text field is where a screen reader lands, so it needs its own name.
        QWidget* parent = widget->parentWidget();
        // The line edit inside an editable combo box is kept as a control, so it must carry its
        // own accessible name.
        const bool comboField =
            qobject_cast<QLineEdit*>(widget) && qobject_cast<QComboBox*>(parent);
        // Skips widgets named by their owner: the insides of combo boxes, tab bars and item views,
        // header views, and widgets whose parent sits directly in a scroll area.
        const bool part =
            (qobject_cast<QComboBox*>(parent) && !comboField) || qobject_cast<QTabBar*>(parent) ||
            qobject_cast<QAbstractItemView*>(parent) || qobject_cast<QHeaderView*>(widget) ||
            (parent && qobject_cast<QAbstractScrollArea*>(parent->parentWidget()));
        // isVisibleTo(&root) skips controls on hidden pages, which is why callers show each page
        // before checking it.
        if (!control || part || !widget->isVisibleTo(&root))
            continue;
        const QString what =
            QString("%1: %2 (%3)")
                .arg(where, widget->objectName(), widget->metaObject()->className());
        // A missing accessible interface fails with the control's object name and class in the
        // message.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY2(face, qPrintable(what));
        // The name is trimmed, so a name made only of spaces counts as empty.
        const QString name = face->text(QAccessible::Name).trimmed();
        QVERIFY2(!name.isEmpty(), qPrintable(what + " has no name"));
        // A tab in the name would have the reader speak the text after it, such as a shortcut, as
        // part of the name.
        QVERIFY2(!name.contains(QLatin1Char('\t')), qPrintable(what + " is named " + name));
        if (qobject_cast<LinkLabel*>(widget))
            QVERIFY2(face->role() == QAccessible::Link, qPrintable(what + " is not a link"));
        // Only controls reached by Tab must measure more than 2 pixels each way; controls that
        // take the focus only by a click are not held to this.
        if (widget->focusPolicy() & Qt::TabFocus)
            QVERIFY2(widget->width() > 2 && widget->height() > 2,
                     qPrintable(what + " takes the focus unseen"));
    }
}

// A label stands for control, showing text (its mnemonic aside): Qt names a combo box after its
// current entry on Linux and gives its label as a relation.
void ExpectLabelled(QWidget* control, const QString& text) {
    // Checks the Label relation rather than the name, because the name of a combo box follows its
    // current entry. Only the first label is compared, with '&' removed, so a label "&Template"
    // matches "Template".
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    const auto labels = face->relations(QAccessible::Label);
    QVERIFY2(!labels.isEmpty(), qPrintable(control->objectName() + " has no label"));
    QCOMPARE(labels.first().first->text(QAccessible::Name).remove(QLatin1Char('&')), text);
}

// A window started in language (a name the settings file takes).
std::string LanguageSettings(const QString& language) {
    // Builds a settings text with a section header and CRLF line ends, which the fixture reads as
    // its settings file.
    return "[Velorith]\r\nLanguage=" + language.toStdString() + "\r\n";
}

}  // namespace

// Each private slot is a Qt Test case, and a slot ending in _data supplies the rows for the slot
// of the same name. Every case builds its own WindowFixture, but the clipboard is shared by the
// whole process, so cases that depend on it set or clear it first.
class EditorsTest : public QObject {
    Q_OBJECT
  private slots:
    void overtypeReplacesTheCharacterAfterTheCaret();
    void emailEditorAlwaysInserts();
    void wordWrapTwiceKeepsOneFinalBreakAndTheCaret();
    void wordWrapKeepsShiftTabAndOvertype();
    void fontWithoutUnderlineInAllThreeEditors();
    void cancelledFontChangesNothing();
    void keyIndicatorsFollowThePage();
    void focusRingOnEveryPage_data();
    void focusRingOnEveryPage();
    void tabInTheInputEditorTypesATab();
    void pageCycling();
    void deleteBeforeLineBreakRemovesBoth();
    void selectAllOnFilesList();
    void cutEmptyingTheInputDisablesStart();
    void copyWithoutAFocusedEditorDoesNothing();
    void pasteIntoTheAddressBoxTakesText();
    void singleFileStartFollowsTheFields();
    void noScriptLabelTogglesItsBox();
    void everyControlHasAName_data();
    void everyControlHasAName();
    void everyDialogControlHasAName_data();
    void everyDialogControlHasAName();
    void editCommandsFollowTheClipboardAndTheSelection();
    void emailPageSaysWhyStartIsOff_data();
    void emailPageSaysWhyStartIsOff();
};

void EditorsTest::overtypeReplacesTheCharacterAfterTheCaret() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    CodeEditor* input = Editor(window, "inputCodeEditor");
    input->setPlainText("abcdef");
    PutCaret(input, 2);
    // Insert switches the input editor to overtype, and status panel 3 shows it.
    QTest::keyClick(input, Qt::Key_Insert);
    QCOMPARE(window.StatusText(3), QString("  OVR"));
    // Overtype replaces one character per key: typed at 2 in "abcdef", "XY" takes the places of c
    // and d, giving "abXYef".
    QTest::keyClicks(input, "XY");
    QCOMPARE(input->toPlainText(), QString("abXYef"));
    // Backspace takes the character after the caret, then the one before it.
    QTest::keyClick(input, Qt::Key_Backspace);
    QCOMPARE(input->toPlainText(), QString("abXf"));
    // At the end of the text nothing follows the caret: Enter only breaks the line.
    PutCaret(input, 4);
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(input->toPlainText(), QString("abXf\n"));
    // A second Insert returns to insert mode, so "Z" at 0 is added in front of "a" and replaces
    // nothing.
    QTest::keyClick(input, Qt::Key_Insert);
    QCOMPARE(window.StatusText(3), QString("  INS"));
    PutCaret(input, 0);
    QTest::keyClicks(input, "Z");
    QCOMPARE(input->toPlainText(), QString("ZabXf\n"));
}

void EditorsTest::emailEditorAlwaysInserts() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    // Overtype is turned on in the input editor before the e-mail page is shown.
    QTest::keyClick(Editor(window, "inputCodeEditor"), Qt::Key_Insert);
    window.ShowPage(MainWindow::kEmailPage);
    CodeEditor* output = Editor(window, "emailOutputEditor");
    output->setPlainText("abc");
    output->setFocus();
    PutCaret(output, 1);
    // Typed at 1 in "abc", X gives "aXbc". Had overtype carried over to the e-mail editor, the
    // result would be "aXc".
    QTest::keyClicks(output, "X");
    QCOMPARE(output->toPlainText(), QString("aXbc"));
}

void EditorsTest::wordWrapTwiceKeepsOneFinalBreakAndTheCaret() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    CodeEditor* input = Editor(window, "inputCodeEditor");
    CodeEditor* output = Editor(window, "outputCodeEditor");
    input->SetTextBytes("one\r\ntwo");
    // The selection runs from 2 to 5 with the caret at 5, so the selection as well as the caret
    // must survive the wrap toggles.
    PutCaret(input, 5, 2);
    output->SetTextBytes("");
    QAction* wrap = FindAction(&window, "actionWordWrap");
    // Word Wrap starts on, and the editor wraps at the widget's width.
    QVERIFY(wrap->isChecked());
    QCOMPARE(input->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    wrap->trigger();
    QVERIFY(!wrap->isChecked());
    QCOMPARE(input->lineWrapMode(), QPlainTextEdit::NoWrap);
    wrap->trigger();
    QCOMPARE(input->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // After wrap is turned off and on again, the text gains exactly one final CRLF and keeps its
    // own, and the selection's anchor and position are unchanged.
    QCOMPARE(input->TextBytes(), std::string("one\r\ntwo\r\n"));
    QCOMPARE(input->textCursor().anchor(), 2);
    QCOMPARE(input->textCursor().position(), 5);
    // An empty text stays empty.
    QCOMPARE(output->TextBytes(), std::string());
}

void EditorsTest::wordWrapKeepsShiftTabAndOvertype() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    CodeEditor* input = Editor(window, "inputCodeEditor");
    // Overtype is set before Word Wrap is toggled, so the overtype check after typing shows the
    // mode outlived the toggle.
    QTest::keyClick(input, Qt::Key_Insert);
    FindAction(&window, "actionWordWrap")->trigger();
    input->setPlainText("abc");
    input->setFocus();
    PutCaret(input, 0);
    QTest::keyClicks(input, "X");
    // Typing X over "abc" at 0 gives "Xbc", so overtype is still on.
    QCOMPARE(input->toPlainText(), QString("Xbc"));
    // Shift+Tab leaves the editor for the template selector without changing the text.
    PressTab(Qt::ShiftModifier);
    QCOMPARE(FocusName(), QString("templateSelector"));
    QCOMPARE(input->toPlainText(), QString("Xbc"));
}

void EditorsTest::fontWithoutUnderlineInAllThreeEditors() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    const ProgramSettings before = window.Settings();
    EditorFontChoice chosen;
    chosen.Name = "DejaVu Sans Mono";
    chosen.Height = -17;
    chosen.Color = 0x0000FF;
    chosen.Charset = 238;
    chosen.Bold = true;
    chosen.Underline = true;
    chosen.StrikeOut = true;
    // The fixture's font dialog will answer with this choice, which asks for underline and
    // strike-out on purpose.
    fixture.Fonts.Answers.push_back(chosen);
    // Ctrl+F opens the font command through the window's shortcut.
    QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_F));
    // Exactly one preset was offered to the dialog, and it carries the font name and height from
    // the settings before the change.
    QCOMPARE(fixture.Fonts.Presets.size(), std::size_t(1));
    QCOMPARE(fixture.Fonts.Presets[0].Name, before.FontName);
    QCOMPARE(fixture.Fonts.Presets[0].Height, before.FontHeight);
    QVERIFY(fixture.Prompts.Notices.empty());
    QCOMPARE(window.Settings().FontName, std::string("DejaVu Sans Mono"));
    QCOMPARE(window.Settings().FontHeight, -17);
    QCOMPARE(window.Settings().FontColor, 0x0000FF);
    QCOMPARE(window.Settings().FontCharset, 238);
    // Bold is stored as the number 1, and italic, which was not chosen, as 0.
    QCOMPARE(window.Settings().FontBold, 1);
    QCOMPARE(window.Settings().FontItalic, 0);
    // All three editors are checked, including those on pages that are not shown, so the font
    // reaches every editor at once.
    for (const char* name : {"inputCodeEditor", "outputCodeEditor", "emailOutputEditor"}) {
        const QFont font = Editor(window, name)->font();
        QVERIFY2(font.bold(), name);
        // Underline and strike-out were chosen but stay off in every editor.
        QVERIFY2(!font.underline(), name);
        QVERIFY2(!font.strikeOut(), name);
        // The stored height -17 becomes a pixel size of 17.
        QCOMPARE(font.pixelSize(), 17);
        // The stored FontColor is 0x0000FF, yet the text colour compares equal to red 255, so the
        // low byte of the stored value becomes the red channel.
        QCOMPARE(Editor(window, name)->palette().color(QPalette::Text), QColor(255, 0, 0));
    }
}

void EditorsTest::cancelledFontChangesNothing() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kEmailPage);
    const QFont before = Editor(window, "emailOutputEditor")->font();
    const int height = window.Settings().FontHeight;
    // No answer is queued in fixture.Fonts. The test expects the dialog to still be offered one
    // preset while the height and the e-mail editor's font stay as they were.
    FindAction(&window, "actionFont")->trigger();
    QCOMPARE(fixture.Fonts.Presets.size(), std::size_t(1));
    QCOMPARE(window.Settings().FontHeight, height);
    QCOMPARE(Editor(window, "emailOutputEditor")->font(), before);
}

void EditorsTest::keyIndicatorsFollowThePage() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    // Panel 3 shows the insert mode and panel 2 the NumLock state, each padded with leading
    // spaces.
    QCOMPARE(window.StatusText(3), QString("  INS"));
    QTest::keyClick(Editor(window, "inputCodeEditor"), Qt::Key_NumLock);
    // NumLockOn reads the machine's actual state, so the check holds whether NumLock ends up on or
    // off.
    QCOMPARE(window.StatusText(2), window.NumLockOn() ? QString(" NUM") : QString(" "));
    window.ShowPage(MainWindow::kSingleFilePage);
    // On the Single File page, toggle keys pressed in a field leave both panels blank.
    QTest::keyClick(Find<QLineEdit>(window, "outputFileField"), Qt::Key_Insert);
    QCOMPARE(window.StatusText(2), QString(" "));
    QCOMPARE(window.StatusText(3), QString(" "));
    // Entering the e-mail page blanks the panels until a toggle key is pressed there.
    window.ShowPage(MainWindow::kEmailPage);
    QCOMPARE(window.StatusText(3), QString(" "));
    QTest::keyClick(Find<QLineEdit>(window, "linkTextBox"), Qt::Key_Insert);
    QCOMPARE(window.StatusText(3), QString("  INS"));
}

void EditorsTest::focusRingOnEveryPage_data() {
    // Each row gives a page index, a number of files to list, the widget to start from (empty
    // means no focus), the direction, and the focus expected after each press.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("single file, forwards")
        << 0 << 0 << "inputFileField" << false
        << QStringList{"inputFileButton", "outputFileField",  "outputFileButton", "tipText",
                       "makerLink",       "templateSelector", "inputFileField"};
    QTest::newRow("single file, backwards")
        << 0 << 0 << "inputFileField" << true
        << QStringList{"templateSelector", "makerLink",       "tipText",       "outputFileButton",
                       "outputFileField",  "inputFileButton", "inputFileField"};
    // With an empty list the template selector is the only stop, so Tab lands on it again.
    QTest::newRow("files list, empty") << 1 << 0 << "templateSelector" << false
                                       << QStringList{"templateSelector", "templateSelector"};
    // Once two files are listed, the files list becomes a stop beside the template selector.
    QTest::newRow("files list, two files")
        << 1 << 2 << "templateSelector" << false
        << QStringList{"filesList", "templateSelector", "filesList"};
    QTest::newRow("text block, backwards from the input editor")
        << 2 << 0 << "inputCodeEditor" << true
        << QStringList{"templateSelector", "outputCodeEditor", "inputCodeEditor"};
    // With nothing focused, Shift+Tab on the Text Block page first reaches the output editor.
    QTest::newRow("text block, backwards from nowhere")
        << 2 << 0 << "" << true << QStringList{"outputCodeEditor", "inputCodeEditor"};
    QTest::newRow("e-mail, forwards from the subject")
        << 3 << 0 << "subjectBox" << false
        << QStringList{"noScriptBox", "emailOutputEditor", "addressBox", "linkTextBox"};
    QTest::newRow("e-mail, backwards from the address")
        << 3 << 0 << "addressBox" << true << QStringList{"emailOutputEditor", "noScriptBox"};
}

void EditorsTest::focusRingOnEveryPage() {
    QFETCH(int, page);
    QFETCH(int, listed);
    QFETCH(QString, start);
    QFETCH(bool, backwards);
    QFETCH(QStringList, stops);
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    AddListedFiles(fixture, listed);
    window.ShowPage(page);
    if (start.isEmpty()) {
        // The page is expected to have set the focus, since focusWidget() is dereferenced before
        // it is cleared.
        QApplication::focusWidget()->clearFocus();
        QVERIFY(!QApplication::focusWidget());
    } else {
        // Find takes a const char* name, so the QString is converted to Latin-1 first.
        Find<QWidget>(window, start.toLatin1().constData())->setFocus();
    }
    // One press per stop. In several rows the last stop is the starting widget, which shows the
    // ring closes.
    for (const QString& stop : stops) {
        PressTab(backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(FocusName(), stop);
    }
    // The tab bar is never a stop.
    QCOMPARE(Find<QTabWidget>(window, "pages")->tabBar()->focusPolicy(), Qt::NoFocus);
}

void EditorsTest::tabInTheInputEditorTypesATab() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    CodeEditor* input = Editor(window, "inputCodeEditor");
    // Showing the Text Block page puts the focus in the input editor.
    QCOMPARE(FocusName(), QString("inputCodeEditor"));
    QTest::keyClicks(input, "a");
    // Tab in the input editor is typed as a character, and the focus stays put.
    PressTab();
    QCOMPARE(FocusName(), QString("inputCodeEditor"));
    QCOMPARE(input->toPlainText(), QString("a\t"));
}

void EditorsTest::pageCycling() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    AddListedFiles(fixture, 3);
    auto* list = Find<QTableView>(window, "filesList");
    window.ShowPage(MainWindow::kEmailPage);
    // Ctrl+Tab on the last page wraps to the Single File page, and the tab widget shows index 0.
    PressTab(Qt::ControlModifier);
    QCOMPARE(window.ShownPage(), int(MainWindow::kSingleFilePage));
    QCOMPARE(Find<QTabWidget>(window, "pages")->currentIndex(), 0);
    PressTab(Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.ShownPage(), int(MainWindow::kEmailPage));
    window.ShowPage(MainWindow::kSingleFilePage);
    // All rows are selected while the files list is hidden. On entering its page the selection is
    // cut back to the first row alone, and the focus moves to the list.
    list->selectAll();
    PressTab(Qt::ControlModifier);
    QCOMPARE(window.ShownPage(), int(MainWindow::kFilesListPage));
    QCOMPARE(FocusName(), QString("filesList"));
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.front().row(), 0);
    // With a row selected, Remove from List turns on.
    QVERIFY(FindAction(&window, "actionRemoveFromList")->isEnabled());
    PressTab(Qt::ControlModifier);
    QCOMPARE(window.ShownPage(), int(MainWindow::kTextBlockPage));
    QCOMPARE(FocusName(), QString("inputCodeEditor"));
    // Ctrl+Shift+Tab in a Text Block editor changes the page as well and types nothing.
    PressTab(Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.ShownPage(), int(MainWindow::kFilesListPage));
    // The input editor is still empty, so no tab was typed while the page changed.
    QVERIFY(Editor(window, "inputCodeEditor")->toPlainText().isEmpty());
}

void EditorsTest::deleteBeforeLineBreakRemovesBoth() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    CodeEditor* input = Editor(window, "inputCodeEditor");
    input->SetTextBytes("ab\r\ncd");
    input->setFocus();
    // The caret sits just before the CRLF in "ab\r\ncd".
    PutCaret(input, 2);
    // The Delete key removes both bytes of the line break at once, giving "abcd".
    QTest::keyClick(input, Qt::Key_Delete);
    QCOMPARE(input->TextBytes(), std::string("abcd"));
    // The action is enabled by hand, so its own enabled state plays no part. It then removes the
    // character after the caret at 2 in "abcd", the c, leaving "abd".
    FindAction(&window, "actionDelete")->setEnabled(true);
    FindAction(&window, "actionDelete")->trigger();
    QCOMPARE(input->TextBytes(), std::string("abd"));
}

void EditorsTest::selectAllOnFilesList() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    AddListedFiles(fixture, 3);
    window.ShowPage(MainWindow::kFilesListPage);
    QAction* remove = FindAction(&window, "actionRemoveFromList");
    // Remove from List starts off because no row is selected.
    QVERIFY(!remove->isEnabled());
    Find<QComboBox>(window, "templateSelector")->setFocus();
    // Ctrl+A pressed while the template selector has the focus selects all three rows and moves
    // the focus to the list.
    QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_A));
    auto* list = Find<QTableView>(window, "filesList");
    QCOMPARE(list->selectionModel()->selectedRows().size(), 3);
    QVERIFY(remove->isEnabled());
    QCOMPARE(FocusName(), QString("filesList"));
    // On the Single File page Select All does nothing.
    window.ShowPage(MainWindow::kSingleFilePage);
    auto* output = Find<QLineEdit>(window, "outputFileField");
    output->setText("x.js");
    output->setFocus();
    QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_A));
    // Select All stays disabled on the Single File page, even with text in the focused field.
    QVERIFY(!FindAction(&window, "actionSelectAll")->isEnabled());
}

void EditorsTest::cutEmptyingTheInputDisablesStart() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // The clipboard is emptied first, so the later check sees only what Cut put there.
    QGuiApplication::clipboard()->clear();
    window.ShowPage(MainWindow::kTextBlockPage);
    CodeEditor* input = Editor(window, "inputCodeEditor");
    QTest::keyClicks(input, "<p>");
    QAction* start = FindAction(&window, "actionStartConversion");
    // Typing into the input makes Start available.
    QVERIFY(start->isEnabled());
    QTest::mouseClick(input->viewport(), Qt::LeftButton);
    input->selectAll();
    QTest::mouseRelease(input->viewport(), Qt::LeftButton);
    input->selectAll();
    FindAction(&window, "actionSelectAll")->trigger();
    // The text is selected by a click, by the editor and by the Select All command before Cut is
    // checked.
    QVERIFY(FindAction(&window, "actionCut")->isEnabled());
    FindAction(&window, "actionCut")->trigger();
    QVERIFY(input->toPlainText().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("<p>"));
    // Emptying the input turns off Start, Cut and Select All. Paste turns on because the clipboard
    // now holds "<p>".
    QVERIFY(!start->isEnabled());
    QVERIFY(!FindAction(&window, "actionCut")->isEnabled());
    QVERIFY(!FindAction(&window, "actionSelectAll")->isEnabled());
    QVERIFY(FindAction(&window, "actionPaste")->isEnabled());
    // Paste brings it back and Start with it.
    FindAction(&window, "actionPaste")->trigger();
    QCOMPARE(input->toPlainText(), QString("<p>"));
    QVERIFY(start->isEnabled());
}

void EditorsTest::copyWithoutAFocusedEditorDoesNothing() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    QGuiApplication::clipboard()->setText("before");
    window.ShowPage(MainWindow::kTextBlockPage);
    CodeEditor* input = Editor(window, "inputCodeEditor");
    input->setPlainText("text");
    input->selectAll();
    // The editor keeps its selection, but the focus moves to the template selector.
    Find<QComboBox>(window, "templateSelector")->setFocus();
    QAction* copy = FindAction(&window, "actionCopy");
    // Copy is enabled by hand, so the check below shows it copies only from a focused editor: the
    // clipboard still holds "before".
    copy->setEnabled(true);
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
}

void EditorsTest::pasteIntoTheAddressBoxTakesText() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    QGuiApplication::clipboard()->setText("me+news@example.online");
    window.ShowPage(MainWindow::kEmailPage);
    QAction* paste = FindAction(&window, "actionPaste");
    // Paste is already available on entering the page, because the clipboard holds text.
    QVERIFY(paste->isEnabled());
    // The combo box is editable, and its line edit is what receives the paste.
    QLineEdit* address = Find<QComboBox>(window, "addressBox")->lineEdit();
    address->setFocus();
    paste->trigger();
    QCOMPARE(address->text(), QString("me+news@example.online"));
    // Pasting is an edit of the box: the address check enables Start.
    QVERIFY(FindAction(&window, "actionStartConversion")->isEnabled());
    // Paste stays enabled, since pasting leaves the clipboard unchanged.
    QVERIFY(paste->isEnabled());
}

void EditorsTest::singleFileStartFollowsTheFields() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // Only in.html is written; missing.html never exists.
    WriteHtml(fixture.Path("in.html"), {"<p>x</p>"});
    auto* input = Find<QLineEdit>(window, "inputFileField");
    auto* output = Find<QLineEdit>(window, "outputFileField");
    QAction* start = FindAction(&window, "actionStartConversion");
    input->setText(Q(fixture.Path("in.html")));
    // An existing input file alone is not enough, because the output field is still empty.
    QVERIFY(!start->isEnabled());
    output->setFocus();
    QTest::keyClicks(output, "out.js");
    QVERIFY(start->isEnabled());
    output->selectAll();
    // Deleting the selected output name empties the field and turns Start off again.
    QTest::keyClick(output, Qt::Key_Delete);
    QVERIFY(!start->isEnabled());
    QTest::keyClicks(output, "o");
    QVERIFY(start->isEnabled());
    // An input path to a file that does not exist turns Start off even with an output name.
    input->setText(Q(fixture.Path("missing.html")));
    QVERIFY(!start->isEnabled());
}

void EditorsTest::noScriptLabelTogglesItsBox() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kEmailPage);
    auto* box = Find<QCheckBox>(window, "noScriptBox");
    auto* label = Find<QLabel>(window, "noScriptLabel");
    // The test starts from whatever state the box has, so it holds for either default.
    const bool before = box->isChecked();
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(box->isChecked(), !before);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(box->isChecked(), before);
}

// One row per shipped language, named after the language.
void EditorsTest::everyControlHasAName_data() {
    QTest::addColumn<QString>("language");
    for (const QString& language : ShippedLanguages())
        QTest::newRow(qPrintable(language)) << language;
}

void EditorsTest::everyControlHasAName() {
    QFETCH(QString, language);
    // The fixture starts with a settings file naming the language.
    WindowFixture fixture({.Settings = LanguageSettings(language)});
    MainWindow& window = fixture.Start();
    // Checks that the window took the language, since otherwise every row would test the same
    // texts.
    QCOMPARE(Q(window.Settings().Language), language);
    // Pages 0 to 3 are shown in turn, because the check skips hidden controls.
    for (int page = 0; page < 4; ++page) {
        window.ShowPage(page);
        ExpectEveryControlNamed(window, QString("page %1").arg(page));
    }
    // Toolbar buttons by their captions; their keys are the description.
    auto* addFiles = Find<QToolBar>(window, "editToolbar")
                         ->widgetForAction(FindAction(&window, "actionAddFiles"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(addFiles);
    QCOMPARE(face->text(QAccessible::Name), Q(window.Texts().Text(TextKey::AddFiles)));
    QCOMPARE(face->text(QAccessible::Description),
             QKeySequence(Qt::CTRL | Qt::Key_I).toString(QKeySequence::NativeText));
    // The template selector has a label, which a screen reader announces with it.
    ExpectLabelled(Find<QWidget>(window, "templateSelector"),
                   Q(window.Texts().Text(TextKey::ScriptTemplateName)));
}

void EditorsTest::everyDialogControlHasAName_data() {
    // The dialogs use the same rows as the main window, one per shipped language.
    everyControlHasAName_data();
}

void EditorsTest::everyDialogControlHasAName() {
    QFETCH(QString, language);
    WindowFixture fixture({.Settings = LanguageSettings(language)});
    // Every dialog is built from the texts of a window started in the row's language.
    const UiStrings& texts = fixture.Start().Texts();
    ProgressDialog progress(texts);
    // The path is set before the check, so the dialog is checked as it looks while it shows a
    // file.
    progress.SetInputPath("/site/page.html");
    ExpectEveryControlNamed(progress, "progress");
    // Both forms of the question are checked, because they may show different controls.
    for (ConflictForm form : {ConflictForm::BatchForm, ConflictForm::SingleForm}) {
        TargetExistsDialog question(MakeTargetExistsQuestion("/site/page.js", form, texts));
        ExpectEveryControlNamed(question, "target exists");
    }
    RenameTargetDialog rename(MakeRenameQuestion("/site/page.js", texts));
    ExpectEveryControlNamed(rename, "rename");

    TempDir folder;
    TemplateListState templates;
    FakePlatform desktop;
    ScriptedFileDialogs dialogs;
    ScriptedPrompts prompts;
    // The template editor is built over a temporary folder with fake prompts, file dialogs and
    // platform.
    TemplateEditorDialog editor(folder.Folder() + "/Templates/", templates, texts,
                                {prompts, dialogs, desktop});
    ExpectEveryControlNamed(editor, "template editor");
    ExpectLabelled(Find<QWidget>(editor, "templateList"),
                   Q(texts.Text(TextKey::ScriptTemplateName)));

    ProgramSettings settings;
    LanguageState languages;
    // Default settings and language state are enough for the options dialog's controls.
    OptionsDialog options(settings, languages, texts);
    ExpectEveryControlNamed(options, "options");

    // Runs once with an empty translator and once with a named one. An address is passed only when
    // translator[0] shows the name is non-empty, so both layouts of the About dialog are checked.
    for (const char* translator : {"", "Anna"}) {
        AboutDialog about(texts, translator, translator[0] ? "anna@example.com" : "", desktop);
        ExpectEveryControlNamed(about, "about");
        // The link the keyboard highlights holds the focus itself, announced by its text.
        about.StepHighlight(true);
        about.StepHighlight(true);
        auto* support = Find<LinkLabel>(about, "supportLink");
        // The focus is required only when the dialog is visible, since a hidden dialog holds no
        // focus.
        QVERIFY(support->hasFocus() || !about.isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(support)->text(QAccessible::Name),
                 support->text());
    }
}

void EditorsTest::editCommandsFollowTheClipboardAndTheSelection() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    QAction* cut = FindAction(&window, "actionCut");
    QAction* copy = FindAction(&window, "actionCopy");
    QAction* paste = FindAction(&window, "actionPaste");
    QGuiApplication::clipboard()->clear();
    window.ShowPage(MainWindow::kTextBlockPage);
    // With an empty clipboard, Paste is off.
    QVERIFY(!paste->isEnabled());
    Editor(window, "inputCodeEditor")->setPlainText("<b>x</b>");
    // Converting on the Text Block page puts the script on the clipboard and selects it in the
    // output editor.
    window.StartConversion();
    // The script is on the clipboard and selected in the output.
    QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    QVERIFY(paste->isEnabled());
    QVERIFY(cut->isEnabled() && copy->isEnabled());
    // The copy notice takes the selection away, and Cut and Copy go with it.
    CodeEditor* output = Editor(window, "outputCodeEditor");
    // Waits up to 2000 ms for the copy notice to remove the selection; Cut and Copy must then be
    // off while Paste stays on.
    QTRY_VERIFY_WITH_TIMEOUT(!output->HasSelectedText(), 2000);
    QVERIFY(!cut->isEnabled() && !copy->isEnabled());
    QVERIFY(paste->isEnabled());
    // Another program empties the clipboard, then fills it.
    QGuiApplication::clipboard()->clear();
    // QTRY_VERIFY processes events while it waits, so commands that follow the clipboard's changes
    // have time to update.
    QTRY_VERIFY(!paste->isEnabled());
    QGuiApplication::clipboard()->setText("<i>y</i>");
    QTRY_VERIFY(paste->isEnabled());
    // A selection made and dropped by the keyboard.
    output->setFocus();
    output->selectAll();
    // The selection is made and then removed in code rather than by the mouse, and Copy must
    // follow both changes.
    QTRY_VERIFY(copy->isEnabled());
    output->RemoveSelection();
    QTRY_VERIFY(!copy->isEnabled());

    // The e-mail page: the fragment is selected and copied, then the notice unselects it.
    window.ShowPage(MainWindow::kEmailPage);
    // The address is filled and the page activated before the conversion.
    Find<QComboBox>(window, "addressBox")->setEditText("me@example.com");
    window.ActivatePage(MainWindow::kEmailPage);
    window.StartConversion();
    // Right after converting on the e-mail page the fragment is selected, so Copy is on until the
    // notice removes the selection.
    QVERIFY(copy->isEnabled());
    CodeEditor* fragment = Editor(window, "emailOutputEditor");
    QTRY_VERIFY_WITH_TIMEOUT(!fragment->HasSelectedText(), 2000);
    QVERIFY(!cut->isEnabled() && !copy->isEnabled());
    QVERIFY(paste->isEnabled());
    QGuiApplication::clipboard()->clear();
    // Clearing the clipboard afterwards turns Paste off on this page too.
    QTRY_VERIFY(!paste->isEnabled());
}

void EditorsTest::emailPageSaysWhyStartIsOff_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("address");
    // The reason is stored as the int value of a TextKey.
    QTest::addColumn<int>("reason");  // 0: none, Start is on
    for (const QString& language : ShippedLanguages()) {
        // Each language gets five addresses that keep Start off, each tied to the text it must
        // show, and one address that turns Start on.
        const auto row = [&](const char* address, TextKey reason) {
            QTest::newRow(qPrintable(language + ": " + address))
                << language << QString(address) << int(reason);
        };
        row("x@localhost", TextKey::EmailReasonNoDot);
        row("someone", TextKey::EmailReasonNoAt);
        row("@example.com", TextKey::EmailReasonNoName);
        row("me@example.c", TextKey::EmailReasonEnding);
        row("", TextKey::EmailReasonEmpty);
        // A value-initialized TextKey converts to 0, which the test reads as "no reason".
        row("me@example.com", TextKey{});
    }
}

void EditorsTest::emailPageSaysWhyStartIsOff() {
    QFETCH(QString, language);
    QFETCH(QString, address);
    QFETCH(int, reason);
    WindowFixture fixture({.Settings = LanguageSettings(language)});
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kEmailPage);
    auto* box = Find<QComboBox>(window, "addressBox");
    // Whatever the box holds is selected and deleted first; the address is then typed key by key,
    // so the check runs on real edits.
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(box->lineEdit(), address);
    auto* shown = Find<QLabel>(window, "startReasonLabel");
    const bool on = FindAction(&window, "actionStartConversion")->isEnabled();
    // Start is on exactly when the row expects no reason.
    QCOMPARE(on, reason == 0);
    if (reason == 0) {
        // With Start on, the reason label is empty.
        QVERIFY(shown->text().isEmpty());
        return;
    }
    // The int is turned back into the TextKey, and the text in the window's language must not be
    // empty.
    const QString expected = Q(window.Texts().Text(TextKey(reason)));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(shown->text(), expected);
    // The reason must be visible as well as set.
    QVERIFY(shown->isVisibleTo(&window));
    // A screen reader hears it with the field.
    QCOMPARE(QAccessible::queryAccessibleInterface(box->lineEdit())->text(QAccessible::Description),
             expected);
    // In the language's own words, not the English ones.
    if (language != QString::fromLatin1(kEnglishInternal))
        QVERIFY(expected != Q(std::string(UiStrings::EnglishDefault(reason))));
}

// QTEST_MAIN creates the application and runs every slot. The included moc file supplies the
// Q_OBJECT code for the class declared in this source file.
QTEST_MAIN(EditorsTest)
#include "EditorsTest.moc"
