// The code editors, the focus ring and the edit commands: typing modes, Word Wrap, the font,
// Tab and Ctrl+Tab, the commands per page, and the names screen readers read in the window and
// its dialogs.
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
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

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

CodeEditor* Editor(MainWindow& window, const char* name) {
    return Find<CodeEditor>(window, name);
}

void PutCaret(CodeEditor* editor, int position, int anchor = -1) {
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

// The name of the control holding the focus; a combo box stands for its own line edit.
QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("<none>");
    if (auto* combo = qobject_cast<QComboBox*>(focus->parentWidget()))
        return combo->objectName();
    return focus->objectName();
}

void PressTab(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QTest::keyClick(target,
                    modifiers & Qt::ShiftModifier && !(modifiers & Qt::ControlModifier)
                        ? Qt::Key_Backtab
                        : Qt::Key_Tab,
                    modifiers);
}

void AddListedFiles(WindowFixture& fixture, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(fixture.Path("f" + std::to_string(i) + ".html"));
        WriteHtml(paths.back(), {"x"});
    }
    fixture.Window().Files().AddPathsToList(paths);
}

// Fails on an input control, button, link or focusable widget of root that a screen reader
// would announce without a name.
void ExpectEveryControlNamed(QWidget& root, const QString& where) {
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        const bool control =
            qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractScrollArea*>(widget) ||
            qobject_cast<LinkLabel*>(widget) || widget->focusPolicy() != Qt::NoFocus;
        // Parts of other controls are named by the control they belong to.
        QWidget* parent = widget->parentWidget();
        const bool part = qobject_cast<QComboBox*>(parent) || qobject_cast<QTabBar*>(parent) ||
                          qobject_cast<QAbstractItemView*>(parent) ||
                          qobject_cast<QHeaderView*>(widget) ||
                          (parent && qobject_cast<QAbstractScrollArea*>(parent->parentWidget()));
        if (!control || part || !widget->isVisibleTo(&root))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY2(face, qPrintable(widget->objectName()));
        const QString name = face->text(QAccessible::Name).trimmed();
        QVERIFY2(!name.isEmpty(), qPrintable(QString("%1: %2 (%3) has no name")
                                                 .arg(where, widget->objectName(),
                                                      widget->metaObject()->className())));
    }
}

}  // namespace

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
    void everyControlHasAName();
    void everyDialogControlHasAName();
};

void EditorsTest::overtypeReplacesTheCharacterAfterTheCaret() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    CodeEditor* input = Editor(window, "inputCodeEditor");
    input->setPlainText("abcdef");
    PutCaret(input, 2);
    QTest::keyClick(input, Qt::Key_Insert);
    QCOMPARE(window.StatusText(3), QString("  OVR"));
    QTest::keyClicks(input, "XY");
    QCOMPARE(input->toPlainText(), QString("abXYef"));
    // Backspace takes the character after the caret, then the one before it.
    QTest::keyClick(input, Qt::Key_Backspace);
    QCOMPARE(input->toPlainText(), QString("abXf"));
    // At the end of the text nothing follows the caret: Enter only breaks the line.
    PutCaret(input, 4);
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(input->toPlainText(), QString("abXf\n"));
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
    QTest::keyClick(Editor(window, "inputCodeEditor"), Qt::Key_Insert);
    window.ShowPage(MainWindow::kEmailPage);
    CodeEditor* output = Editor(window, "emailOutputEditor");
    output->setPlainText("abc");
    output->setFocus();
    PutCaret(output, 1);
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
    PutCaret(input, 5, 2);
    output->SetTextBytes("");
    QAction* wrap = FindAction(&window, "actionWordWrap");
    QVERIFY(wrap->isChecked());
    QCOMPARE(input->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    wrap->trigger();
    QVERIFY(!wrap->isChecked());
    QCOMPARE(input->lineWrapMode(), QPlainTextEdit::NoWrap);
    wrap->trigger();
    QCOMPARE(input->lineWrapMode(), QPlainTextEdit::WidgetWidth);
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
    QTest::keyClick(input, Qt::Key_Insert);
    FindAction(&window, "actionWordWrap")->trigger();
    input->setPlainText("abc");
    input->setFocus();
    PutCaret(input, 0);
    QTest::keyClicks(input, "X");
    QCOMPARE(input->toPlainText(), QString("Xbc"));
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
    fixture.Fonts.Answers.push_back(chosen);
    QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(fixture.Fonts.Presets.size(), std::size_t(1));
    QCOMPARE(fixture.Fonts.Presets[0].Name, before.FontName);
    QCOMPARE(fixture.Fonts.Presets[0].Height, before.FontHeight);
    QVERIFY(fixture.Prompts.Notices.empty());
    QCOMPARE(window.Settings().FontName, std::string("DejaVu Sans Mono"));
    QCOMPARE(window.Settings().FontHeight, -17);
    QCOMPARE(window.Settings().FontColor, 0x0000FF);
    QCOMPARE(window.Settings().FontCharset, 238);
    QCOMPARE(window.Settings().FontBold, 1);
    QCOMPARE(window.Settings().FontItalic, 0);
    for (const char* name : {"inputCodeEditor", "outputCodeEditor", "emailOutputEditor"}) {
        const QFont font = Editor(window, name)->font();
        QVERIFY2(font.bold(), name);
        QVERIFY2(!font.underline(), name);
        QVERIFY2(!font.strikeOut(), name);
        QCOMPARE(font.pixelSize(), 17);
        QCOMPARE(Editor(window, name)->palette().color(QPalette::Text), QColor(255, 0, 0));
    }
}

void EditorsTest::cancelledFontChangesNothing() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kEmailPage);
    const QFont before = Editor(window, "emailOutputEditor")->font();
    const int height = window.Settings().FontHeight;
    FindAction(&window, "actionFont")->trigger();
    QCOMPARE(fixture.Fonts.Presets.size(), std::size_t(1));
    QCOMPARE(window.Settings().FontHeight, height);
    QCOMPARE(Editor(window, "emailOutputEditor")->font(), before);
}

void EditorsTest::keyIndicatorsFollowThePage() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    QCOMPARE(window.StatusText(3), QString("  INS"));
    QTest::keyClick(Editor(window, "inputCodeEditor"), Qt::Key_NumLock);
    QCOMPARE(window.StatusText(2), window.NumLockOn() ? QString(" NUM") : QString(" "));
    window.ShowPage(MainWindow::kSingleFilePage);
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
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("single file, forwards")
        << 0 << 0 << "inputFileField" << false
        << QStringList{"inputFileButton", "outputFileField", "outputFileButton", "templateSelector",
                       "inputFileField"};
    QTest::newRow("single file, backwards")
        << 0 << 0 << "inputFileField" << true
        << QStringList{"templateSelector", "outputFileButton", "outputFileField", "inputFileButton",
                       "inputFileField"};
    QTest::newRow("files list, empty") << 1 << 0 << "templateSelector" << false
                                       << QStringList{"templateSelector", "templateSelector"};
    QTest::newRow("files list, two files")
        << 1 << 2 << "templateSelector" << false
        << QStringList{"filesList", "templateSelector", "filesList"};
    QTest::newRow("text block, backwards from the input editor")
        << 2 << 0 << "inputCodeEditor" << true
        << QStringList{"templateSelector", "outputCodeEditor", "inputCodeEditor"};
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
        QApplication::focusWidget()->clearFocus();
        QVERIFY(!QApplication::focusWidget());
    } else {
        Find<QWidget>(window, start.toLatin1().constData())->setFocus();
    }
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
    QCOMPARE(FocusName(), QString("inputCodeEditor"));
    QTest::keyClicks(input, "a");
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
    PressTab(Qt::ControlModifier);
    QCOMPARE(window.ShownPage(), int(MainWindow::kSingleFilePage));
    QCOMPARE(Find<QTabWidget>(window, "pages")->currentIndex(), 0);
    PressTab(Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.ShownPage(), int(MainWindow::kEmailPage));
    window.ShowPage(MainWindow::kSingleFilePage);
    list->selectAll();
    PressTab(Qt::ControlModifier);
    QCOMPARE(window.ShownPage(), int(MainWindow::kFilesListPage));
    QCOMPARE(FocusName(), QString("filesList"));
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.front().row(), 0);
    QVERIFY(FindAction(&window, "actionRemoveFromList")->isEnabled());
    PressTab(Qt::ControlModifier);
    QCOMPARE(window.ShownPage(), int(MainWindow::kTextBlockPage));
    QCOMPARE(FocusName(), QString("inputCodeEditor"));
    // Ctrl+Shift+Tab in a Text Block editor changes the page as well and types nothing.
    PressTab(Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.ShownPage(), int(MainWindow::kFilesListPage));
    QVERIFY(Editor(window, "inputCodeEditor")->toPlainText().isEmpty());
}

void EditorsTest::deleteBeforeLineBreakRemovesBoth() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    CodeEditor* input = Editor(window, "inputCodeEditor");
    input->SetTextBytes("ab\r\ncd");
    input->setFocus();
    PutCaret(input, 2);
    QTest::keyClick(input, Qt::Key_Delete);
    QCOMPARE(input->TextBytes(), std::string("abcd"));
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
    QVERIFY(!remove->isEnabled());
    Find<QComboBox>(window, "templateSelector")->setFocus();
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
    QVERIFY(!FindAction(&window, "actionSelectAll")->isEnabled());
}

void EditorsTest::cutEmptyingTheInputDisablesStart() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    QGuiApplication::clipboard()->clear();
    window.ShowPage(MainWindow::kTextBlockPage);
    CodeEditor* input = Editor(window, "inputCodeEditor");
    QTest::keyClicks(input, "<p>");
    QAction* start = FindAction(&window, "actionStartConversion");
    QVERIFY(start->isEnabled());
    QTest::mouseClick(input->viewport(), Qt::LeftButton);
    input->selectAll();
    QTest::mouseRelease(input->viewport(), Qt::LeftButton);
    input->selectAll();
    FindAction(&window, "actionSelectAll")->trigger();
    QVERIFY(FindAction(&window, "actionCut")->isEnabled());
    FindAction(&window, "actionCut")->trigger();
    QVERIFY(input->toPlainText().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("<p>"));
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
    Find<QComboBox>(window, "templateSelector")->setFocus();
    QAction* copy = FindAction(&window, "actionCopy");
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
    QVERIFY(paste->isEnabled());
    QLineEdit* address = Find<QComboBox>(window, "addressBox")->lineEdit();
    address->setFocus();
    paste->trigger();
    QCOMPARE(address->text(), QString("me+news@example.online"));
    // Pasting is an edit of the box: the address check enables Start.
    QVERIFY(FindAction(&window, "actionStartConversion")->isEnabled());
    QVERIFY(paste->isEnabled());
}

void EditorsTest::singleFileStartFollowsTheFields() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    WriteHtml(fixture.Path("in.html"), {"<p>x</p>"});
    auto* input = Find<QLineEdit>(window, "inputFileField");
    auto* output = Find<QLineEdit>(window, "outputFileField");
    QAction* start = FindAction(&window, "actionStartConversion");
    input->setText(Q(fixture.Path("in.html")));
    QVERIFY(!start->isEnabled());
    output->setFocus();
    QTest::keyClicks(output, "out.js");
    QVERIFY(start->isEnabled());
    output->selectAll();
    QTest::keyClick(output, Qt::Key_Delete);
    QVERIFY(!start->isEnabled());
    QTest::keyClicks(output, "o");
    QVERIFY(start->isEnabled());
    input->setText(Q(fixture.Path("missing.html")));
    QVERIFY(!start->isEnabled());
}

void EditorsTest::noScriptLabelTogglesItsBox() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kEmailPage);
    auto* box = Find<QCheckBox>(window, "noScriptBox");
    auto* label = Find<QLabel>(window, "noScriptLabel");
    const bool before = box->isChecked();
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(box->isChecked(), !before);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(box->isChecked(), before);
}

void EditorsTest::everyControlHasAName() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    for (int page = 0; page < 4; ++page) {
        window.ShowPage(page);
        ExpectEveryControlNamed(window, QString("page %1").arg(page));
    }
}

void EditorsTest::everyDialogControlHasAName() {
    UiStrings texts;
    ProgressDialog progress(texts);
    progress.SetInputPath("/site/page.html");
    ExpectEveryControlNamed(progress, "progress");
    for (ConflictForm form : {ConflictForm::BatchForm, ConflictForm::SingleForm}) {
        TargetExistsDialog question(MakeTargetExistsQuestion("/site/page.js", form, texts));
        ExpectEveryControlNamed(question, "target exists");
    }
    RenameTargetDialog rename(MakeRenameQuestion("/site/page.js", texts));
    ExpectEveryControlNamed(rename, "rename");

    TempFolder folder;
    TemplateListState templates;
    FakePlatform desktop;
    ScriptedFileDialogs dialogs;
    ScriptedPrompts prompts;
    TemplateEditorDialog editor(folder.Path() + "/Templates/", templates, texts,
                                {prompts, dialogs, desktop});
    ExpectEveryControlNamed(editor, "template editor");

    ProgramSettings settings;
    LanguageState languages;
    OptionsDialog options(settings, languages, texts);
    ExpectEveryControlNamed(options, "options");

    for (const char* translator : {"", "Anna"}) {
        AboutDialog about(texts, translator, translator[0] ? "anna@example.com" : "", desktop);
        ExpectEveryControlNamed(about, "about");
        // The focus holder names the link the keyboard highlights.
        about.StepHighlight(true);
        about.StepHighlight(true);
        QAccessibleInterface* holder =
            QAccessible::queryAccessibleInterface(Find<QWidget>(about, "focusHolder"));
        QCOMPARE(holder->text(QAccessible::Name), Find<QLabel>(about, "supportLink")->text());
    }
}

QTEST_MAIN(EditorsTest)
#include "EditorsTest.moc"
