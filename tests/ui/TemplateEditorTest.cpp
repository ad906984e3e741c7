// The template editor driven through its controls and keys, with questions and file dialogs
// answered from scripts.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "UiTestSupport.h"
#include "core/TemplateCheck.h"
#include "core/TemplateFile.h"
#include "core/TemplateList.h"
#include "ui/Mnemonics.h"
#include "ui/TemplateEditorDialog.h"
#include "ui/TemplateTestDialog.h"

using namespace velorith;
using namespace velorith::test;

namespace {

// Builds the bytes of a template file whose extension field is ext, with a fixed StringBefore and
// a two-line AddTop, and appends "\r\n" to each line that TemplateFileLines gives, so the text
// ends with a line break. The fixture passes each template's own name as ext, so the extension box
// showing "Beta" proves that Beta's file is loaded.
std::string TemplateText(const std::string& ext) {
    ScriptTemplate fields;
    fields.FileExt = ext;
    fields.StringBefore = "print '";
    // The CRLF inside AddTop shows two things. The editor's box shows it as "line one\nline two".
    // A template that is written back and then read again keeps the "\r\n"
    // (editSwitchYesWritesThePreviousTemplate checks this).
    fields.AddTop = "line one\r\nline two";
    LineList lines = TemplateFileLines(fields);
    std::string text;
    for (std::string_view line : lines)
        text.append(line).append("\r\n");
    return text;
}

// A templates folder with the named templates (each with its name as extension), listed as the
// window lists them, and an editor over it.
class EditorFixture {
  public:
    // The order of steps matters. The files are written before ListTemplateFiles runs, so the
    // listing sees them. The list state is filled in before the editor is built, so the editor
    // opens on the entry at current. For example, names {"Alpha","Beta"} with current 1 open on
    // Beta.
    explicit EditorFixture(const std::vector<std::string>& names, int current = 0) {
        std::filesystem::create_directories(Folder());
        for (const std::string& name : names)
            WriteBytes(Folder() + name + ".ini", TemplateText(name));
        // ListTemplateFiles returns the display names and fills TemplateFileNames through the
        // pointer. A file such as "Perl.INI" is listed as "Perl", so the name on disk can differ
        // from name + ".ini".
        Templates.TemplateNames = ListTemplateFiles(Folder(), &Templates.TemplateFileNames);
        // An empty folder gives index -1 whatever current is. RememberedTemplateName is only set
        // when current falls inside the list, so for names {} it stays as the default-built state
        // left it.
        Templates.CurrentTemplateIndex = Templates.TemplateNames.empty() ? -1 : current;
        if (current >= 0 && current < static_cast<int>(Templates.TemplateNames.size()))
            Templates.RememberedTemplateName = Templates.TemplateNames[current];
        Editor = std::make_unique<TemplateEditorDialog>(
            Folder(), Templates, Texts, TemplateEditorDialog::Services{Prompts, Dialogs, Desktop});
        // From here on the Test button's results are collected in Results.Results. The test-check
        // tests read the outcome from there.
        Editor->SetTestResults(Results);
    }
    // Ends in a slash so callers can append a file name directly, as in Folder() + "Alpha.ini".
    // The folder lives under the fixture's own temporary root.
    std::string Folder() const { return root_ / "Templates/"; }

    // The editor's controls are looked up by object name. The names used here are the same ones
    // the tab-order test lists.
    QComboBox* List() { return Find<QComboBox>(*Editor, "templateList"); }
    QLineEdit* Ext() { return Find<QLineEdit>(*Editor, "fileExtBox"); }
    QLineEdit* Box(const char* name) { return Find<QLineEdit>(*Editor, name); }
    // Types a template into the fields, as the user would.
    void Type(const ScriptTemplate& fields) {
        Ext()->setText(Q(fields.FileExt));
        Box("testCommandEdit")->setText(Q(fields.TestCommand));
        Box("stringBeforeBox")->setText(Q(fields.StringBefore));
        Box("stringAfterBox")->setText(Q(fields.StringAfter));
        Box("beforeCommentBox")->setText(Q(fields.BeforeComment));
        Find<QPlainTextEdit>(*Editor, "addTopBox")->setPlainText(Q(fields.AddTop));
        Find<QPlainTextEdit>(*Editor, "addBottomBox")->setPlainText(Q(fields.AddBottom));
        Find<QCheckBox>(*Editor, "addToFileCheck")->setChecked(fields.AddToFile);
        Find<QCheckBox>(*Editor, "addToBlockCheck")->setChecked(fields.AddToBlock);
        // The pair boxes are numbered from 1. Index 0 fills "find1Box" and "repl1Box", index 1
        // fills "find2Box", and so on up to kPairCount.
        for (int i = 0; i < ScriptTemplate::kPairCount; ++i) {
            const std::string number = std::to_string(i + 1);
            Box(("find" + number + "Box").c_str())->setText(Q(fields.Find[i]));
            Box(("repl" + number + "Box").c_str())->setText(Q(fields.Repl[i]));
        }
    }
    QPushButton* Button(const char* name) { return Find<QPushButton>(*Editor, name); }
    // Picks an entry as the user does.
    void Pick(int index) {
        List()->setCurrentIndex(index);
        emit List()->activated(index);
    }

    // The UI texts that questions are built from. questionWithoutPlaceholderQuotesTheName replaces
    // one of them.
    UiStrings Texts;
    // The list state that is shared with the editor. Tests read CurrentTemplateIndex and
    // RememberedTemplateName here after the editor has changed them.
    TemplateListState Templates;
    FakePlatform Desktop;
    // Scripted file dialogs. Each call pops the next entry in Answers and records a request in
    // Requests. If Answers is empty, the tests here treat the dialog as cancelled.
    ScriptedFileDialogs Dialogs;
    // Scripted message boxes. Answers, RenameAnswers and the recorded Questions, QuestionForms,
    // RenameQuestions, Errors and Notices let a test answer each prompt and then check what was
    // asked. When the rename script runs out, the rename prompt is cancelled.
    ScriptedPrompts Prompts;
    RecordedTestResults Results;
    // Declared after the services it is given, so by C++ member order it is destroyed before them.
    // It is a unique_ptr so that newTemplateStartsWithoutTestKeys can replace it with an editor
    // built over rewritten files.
    std::unique_ptr<TemplateEditorDialog> Editor;

  private:
    // The temporary root from which Folder() derives the templates folder.
    TempDir root_;
};

// The shipped shell template's fields, run by the given command.
ScriptTemplate ShellTemplate(const std::string& command) {
    // Builds a shell template. Each text line is printed by printf inside single quotes.
    // StringAfter closes the quote and turns the rest of the line into a comment. AddTop and
    // AddBottom frame the file as a script.
    ScriptTemplate script;
    script.FileExt = "sh";
    script.StringBefore = "printf '%s\\n' '";
    script.StringAfter = "' #";
    script.BeforeComment = "# ";
    script.AddTop = "#!/bin/sh";
    script.AddBottom = "exit 0 #";
    script.AddToFile = true;
    // The only find/replace pair turns ' into '\'' , which closes the single-quoted string, adds
    // an escaped quote and reopens the string. A quote in the text therefore prints as itself. The
    // other pairs stay empty.
    script.Find[0] = "'";
    script.Repl[0] = "'\\''";
    script.TestCommand = command;
    return script;
}

// A template file with both test keys, which the editor has no field for the second of.
void WriteTemplateWithTestKeys(const std::string& path) {
    ScriptTemplate fields = ShellTemplate("sh {}");
    // The editor has no control for TestLeaveOut. The value can only survive a save if the editor
    // carries it from the file it read to the file it writes, which savingKeepsTheTestKeys checks.
    fields.TestLeaveOut = "invalid-utf8 control";
    LineList lines = TemplateFileLines(fields);
    std::string text;
    for (std::string_view line : lines)
        text.append(line).append("\r\n");
    WriteBytes(path, text);
}

ScriptTemplate ReadBack(const std::string& path) {
    // Reads with its own UiStrings and ScriptedPrompts, so nothing in a test's fixture affects the
    // result or records prompts. qFatal ends the whole test process, so an unreadable file stops
    // the run instead of comparing default fields.
    ScriptTemplate read;
    UiStrings texts;
    ScriptedPrompts prompts;
    if (ReadTemplateIntoEditor(path, read, texts, prompts) != EditorReadResult::Read)
        qFatal("not readable: %s", path.c_str());
    return read;
}

// Whether a process whose command line holds text is still there.
bool ProcessRunning(const std::string& text) {
    // With the error_code overload, failing to open /proc gives an end iterator instead of
    // throwing. The loop then runs zero times and the function returns false.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        // Each process directory under /proc holds a cmdline file with its arguments separated by
        // NUL bytes. Entries that are not processes give an empty string, and an empty string
        // never contains a non-empty text.
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        // The extra parentheses around the first iterator keep this line from parsing as a
        // function declaration. The two iterators read the whole file into line.
        std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

// QtTest runs each private slot as one test. A slot whose name ends in _data supplies the rows for
// the slot of the same name without the suffix, and that slot then runs once per row.
class TemplateEditorTest : public QObject {
    Q_OBJECT
  private slots:
    void opensOnTheCurrentTemplateClean();
    void switchWithoutEditsAsksNothing();
    void editSwitchCancelKeepsFieldsAndEntry();
    void editSwitchYesWritesThePreviousTemplate();
    void exitNoWritesNothing();
    void newExitNoLeavesNoFileAndNoEntryAfterTheRefresh();
    void newRefusesATakenOrUnusableName_data();
    void newRefusesATakenOrUnusableName();
    void newAcceptsANameThatDiffersOnlyInCaseWhereTheDiskDoes();
    void saveWithAnEmptyListAsksForAName();
    void exitYesWithAnEmptyListAsksForAName();
    void saveCreatesTheMissingFolder();
    void saveWritesTheFileTheEntryWasListedFrom();
    void saveAsAddsIniAndAsksBeforeReplacing();
    void saveAsRefuses_data();
    void saveAsRefuses();
    void deleteFirstLoadsTheNewFirst();
    void deleteOnlyEntryKeepsTheFields();
    void enterOnAddToFilesThenExitAsks();
    void tabRingHasTwentySixControlsAndSkipsDisabledSave();
    void upAndDownWrapInTheList();
    void questionWithoutPlaceholderQuotesTheName();
    void closingAsksBeforeTheDialogGoes_data();
    void closingAsksBeforeTheDialogGoes();
    void yesWithAFailedWriteKeepsTheEditorOpen();
    void failedWriteIsReported();
    void saveRefusesAnExtensionThatLeavesTheFolder();
    void saveAsksBeforeFrameTextsThatReadBackAsLineBreaks_data();
    void saveAsksBeforeFrameTextsThatReadBackAsLineBreaks();
    void restoreCopiesOnlyTheMissingShippedTemplates();
    void restoreButtonIsInTheRingBeforeExit();
    void restoreButtonIsHiddenInThePortableLayout();
    void savingKeepsTheTestKeys_data();
    void savingKeepsTheTestKeys();
    void newTemplateStartsWithoutTestKeys();
    void testCommandFieldIsAnEdit();
    void testButtonHasItsOwnMnemonic();
    void testChecksTheFieldsAsTheyStand_data();
    void testChecksTheFieldsAsTheyStand();
    void resultDialogShowsExpectedAbovePrinted();
    void escapeStopsARunningTestAndLeavesNoFolder();
};

void TemplateEditorTest::opensOnTheCurrentTemplateClean() {
    // The fixture is opened with current 1, so the editor should start on Beta. It checks that the
    // list, the extension box and the top box all show Beta, and that a fresh load is not counted
    // as a change, which keeps Save disabled.
    EditorFixture f({"Alpha", "Beta"}, 1);
    QCOMPARE(f.List()->count(), 2);
    QCOMPARE(f.List()->currentText(), QStringLiteral("Beta"));
    QCOMPARE(f.Ext()->text(), QStringLiteral("Beta"));
    QCOMPARE(Find<QPlainTextEdit>(*f.Editor, "addTopBox")->toPlainText(),
             QStringLiteral("line one\nline two"));
    QVERIFY(!f.Editor->Modified());
    QVERIFY(!f.Button("saveButton")->isEnabled());
    QCOMPARE(f.Editor->windowTitle(), QStringLiteral("Script Templates Editor"));
}

void TemplateEditorTest::switchWithoutEditsAsksNothing() {
    // Without edits, picking another entry asks no question. It loads Beta and writes the new
    // index and name back into the shared list state.
    EditorFixture f({"Alpha", "Beta"});
    f.Pick(1);
    QVERIFY(f.Prompts.Questions.empty());
    QCOMPARE(f.Ext()->text(), QStringLiteral("Beta"));
    QCOMPARE(f.Templates.CurrentTemplateIndex, 1);
    QCOMPARE(f.Templates.RememberedTemplateName, std::string("Beta"));
}

void TemplateEditorTest::editSwitchCancelKeepsFieldsAndEntry() {
    // An edit followed by a pick asks whether to save the file of the entry being left. Cancel
    // must undo the pick. The combo box goes back to 0, the shared index stays 0, and the typed
    // text and the modified mark remain.
    EditorFixture f({"Alpha", "Beta"});
    f.Ext()->setText(QStringLiteral("edited"));
    f.Prompts.Answers = {QuestionAnswer::Cancel};
    f.Pick(1);
    QCOMPARE(f.Prompts.Questions, std::vector<std::string>{"Save changes to \"Alpha.ini\"?"});
    QCOMPARE(f.Ext()->text(), QStringLiteral("edited"));
    QCOMPARE(f.List()->currentIndex(), 0);
    QCOMPARE(f.Templates.CurrentTemplateIndex, 0);
    QVERIFY(f.Editor->Modified());
}

void TemplateEditorTest::editSwitchYesWritesThePreviousTemplate() {
    // Yes writes the entry being left before the picked one is loaded. Alpha's file gets the
    // edited extension and keeps its other fields. Beta then opens unmodified.
    EditorFixture f({"Alpha", "Beta"});
    f.Ext()->setText(QStringLiteral("edited"));
    f.Prompts.Answers = {QuestionAnswer::Yes};
    f.Pick(1);
    ScriptTemplate alpha;
    QVERIFY(LoadTemplateFile(f.Folder() + "Alpha.ini", alpha));
    QCOMPARE(alpha.FileExt, std::string("edited"));
    QCOMPARE(alpha.AddTop, std::string("line one\r\nline two"));
    QCOMPARE(f.Ext()->text(), QStringLiteral("Beta"));
    QVERIFY(!f.Editor->Modified());
}

void TemplateEditorTest::exitNoWritesNothing() {
    // Exit with No still closes the editor as accepted. It asks exactly one question and leaves
    // Alpha's file byte for byte as it was.
    EditorFixture f({"Alpha"});
    const std::string before = ReadBytes(f.Folder() + "Alpha.ini");
    f.Ext()->setText(QStringLiteral("edited"));
    f.Prompts.Answers = {QuestionAnswer::No};
    QTest::mouseClick(f.Button("exitButton"), Qt::LeftButton);
    QCOMPARE(f.Editor->result(), int(QDialog::Accepted));
    QCOMPARE(f.Prompts.Questions.size(), std::size_t(1));
    QCOMPARE(ReadBytes(f.Folder() + "Alpha.ini"), before);
}

void TemplateEditorTest::newExitNoLeavesNoFileAndNoEntryAfterTheRefresh() {
    // Runs through the main window, because only there does the list get refreshed from disk after
    // the editor closes.
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // The scripted name has spaces on both sides. The list then shows "Ruby", so the editor trims
    // the name it is given.
    fixture.Prompts.RenameAnswers = {"  Ruby  "};
    fixture.Prompts.Answers = {QuestionAnswer::No};
    // RunTemplatesEditor blocks in the editor's modal loop. A zero-delay timer queued before it
    // runs inside that loop, when activeModalWidget is the editor. A failing QVERIFY here returns
    // from the lambda only.
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<TemplateEditorDialog*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        editor->NewTemplate();
        QCOMPARE(Find<QComboBox>(*editor, "templateList")->currentText(), QStringLiteral("Ruby"));
        QVERIFY(editor->Modified());
        editor->ExitEditor();
    });
    window.RunTemplatesEditor();
    // at(0) requires that the rename prompt was asked. A new template's prompt starts with an
    // empty base name.
    const RenameQuestion& asked = fixture.Prompts.RenameQuestions.at(0);
    QCOMPARE(asked.Caption, std::string("New Script Language Name"));
    QCOMPARE(asked.RenameText, std::string("OK"));
    QCOMPARE(asked.CancelText, std::string("Cancel"));
    QCOMPARE(asked.BaseName, std::string());
    // Exit with No wrote no file. The window's refresh therefore drops Ruby and goes back to the
    // first listed template.
    QVERIFY(!std::filesystem::exists(window.TemplatesFolder() + "Ruby.ini"));
    const auto& names = window.TemplateList().TemplateNames;
    QVERIFY(std::find(names.begin(), names.end(), "Ruby") == names.end());
    QCOMPARE(window.TemplateList().CurrentTemplateIndex, 0);
    QCOMPARE(window.TemplateList().RememberedTemplateName, names.front());
}

void TemplateEditorTest::newRefusesATakenOrUnusableName_data() {
    // The "taken" error quotes the trimmed name, so "  Alpha " is reported as "Alpha". The rows
    // cover a listed name, a file that is on disk but unlisted, a blank name (spaces trim to
    // empty), ".", "..", and names holding "/" or "\\".
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    const QString taken =
        QStringLiteral("A template named \"%1\" already exists. Choose another name.");
    const QString unusable = QStringLiteral(
        "A template name must not be empty, \".\" or \"..\", and must not hold \"/\" or \"\\\".");
    QTest::newRow("listed, typed with spaces") << "  Alpha " << taken.arg("Alpha");
    QTest::newRow("file on the disk, not listed") << "Stale" << taken.arg("Stale");
    QTest::newRow("blank") << "   " << unusable;
    QTest::newRow("dot") << "." << unusable;
    QTest::newRow("dot dot") << ".." << unusable;
    QTest::newRow("slash") << "../Escaped" << unusable;
    QTest::newRow("backslash") << "sub\\name" << unusable;
}

void TemplateEditorTest::newRefusesATakenOrUnusableName() {
    // Each row's name is refused with exactly one error. The rename prompt is then asked again
    // with the text as typed, untrimmed. The script is then empty, so that second prompt cancels
    // and the list and fields stay as they were.
    QFETCH(QString, typed);
    QFETCH(QString, error);
    EditorFixture f({"Alpha", "Beta"});
    // A file that exists but is no template is not listed; its name is taken all the same.
    WriteBytes(f.Folder() + "Stale.ini", "not a template\r\n");
    const std::string alpha = ReadBytes(f.Folder() + "Alpha.ini");
    f.Prompts.RenameAnswers = {typed.toStdString()};
    f.Editor->NewTemplate();
    QCOMPARE(f.Prompts.Errors, std::vector<std::string>{error.toStdString()});
    // Asked again with what was typed; the empty script then cancels.
    QCOMPARE(f.Prompts.RenameQuestions.size(), std::size_t(2));
    QCOMPARE(f.Prompts.RenameQuestions[1].BaseName, typed.toStdString());
    QCOMPARE(f.Templates.TemplateNames, (std::vector<std::string>{"Alpha", "Beta"}));
    QCOMPARE(f.List()->count(), 2);
    QCOMPARE(f.Ext()->text(), QStringLiteral("Alpha"));
    QVERIFY(!f.Editor->Modified());
    // Save after the refusal still writes the template that was current, unchanged.
    f.Editor->SaveTemplate();
    // Saving the unmodified Alpha after the refusal reproduces its file byte for byte. Nothing is
    // trashed, and no file is made above the templates folder.
    QCOMPARE(ReadBytes(f.Folder() + "Alpha.ini"), alpha);
    QVERIFY(f.Desktop.Trashed.empty());
    QVERIFY(!std::filesystem::exists(f.Folder() + "../Escaped.ini"));
}

void TemplateEditorTest::newAcceptsANameThatDiffersOnlyInCaseWhereTheDiskDoes() {
    // Asking for "ALPHA.ini" tells whether this filesystem folds case. If it does, the fixture's
    // Alpha.ini already answers to that name.
    EditorFixture f({"Alpha"});
    const bool foldsCase = std::filesystem::exists(f.Folder() + "ALPHA.ini");
    f.Prompts.RenameAnswers = {"ALPHA"};
    f.Editor->NewTemplate();
    // The disk decides: a case-insensitive one has the file already.
    QCOMPARE(f.Prompts.Errors.empty(), !foldsCase);
    QCOMPARE(f.List()->count(), foldsCase ? 1 : 2);
}

void TemplateEditorTest::saveWithAnEmptyListAsksForAName() {
    // With no files, the list is empty and the index is -1. Typing an extension still marks a
    // change and enables Save.
    EditorFixture f({});
    QCOMPARE(f.List()->count(), 0);
    f.Ext()->setText(QStringLiteral("js"));
    QVERIFY(f.Button("saveButton")->isEnabled());
    // Cancelled: nothing is written, ".ini" least of all.
    QTest::mouseClick(f.Button("saveButton"), Qt::LeftButton);
    // The first click finds no scripted answer, so the name dialog counts as cancelled. The file
    // name would have been empty, so no bare ".ini" may appear.
    QCOMPARE(f.Dialogs.Requests.size(), std::size_t(1));
    QVERIFY(!std::filesystem::exists(f.Folder() + ".ini"));
    QVERIFY(f.Editor->Modified());
    // An accepted answer that names "Script" without an extension. The save writes Script.ini,
    // lists it as the only entry at index 0, and disables Save again.
    f.Dialogs.Answers.push_back({true, {f.Folder() + "Script"}, 0});
    QTest::mouseClick(f.Button("saveButton"), Qt::LeftButton);
    ScriptTemplate saved;
    QVERIFY(LoadTemplateFile(f.Folder() + "Script.ini", saved));
    QCOMPARE(saved.FileExt, std::string("js"));
    QCOMPARE(f.Templates.TemplateNames, std::vector<std::string>{"Script"});
    QCOMPARE(f.Templates.CurrentTemplateIndex, 0);
    QVERIFY(!f.Button("saveButton")->isEnabled());
}

void TemplateEditorTest::exitYesWithAnEmptyListAsksForAName() {
    // Exit answered Yes with an empty list has no file to write, so it opens the name dialog.
    // Because Dialogs.Answers is empty, that dialog cancels.
    EditorFixture f({});
    f.Ext()->setText(QStringLiteral("js"));
    f.Prompts.Answers = {QuestionAnswer::Yes};
    f.Editor->ExitEditor();
    // The name dialog was cancelled: nothing written, the editor stays with its changes.
    QCOMPARE(f.Dialogs.Requests.size(), std::size_t(1));
    QVERIFY(!std::filesystem::exists(f.Folder() + ".ini"));
    // result() still 0 means the dialog was never done. The editor stays open with its edits.
    QCOMPARE(f.Editor->result(), 0);
    QVERIFY(f.Editor->Modified());
}

void TemplateEditorTest::saveCreatesTheMissingFolder() {
    // The folder is removed after the editor loaded Alpha. Save must create the folder again and
    // write Alpha.ini without reporting an error.
    EditorFixture f({"Alpha"});
    std::filesystem::remove_all(f.Folder());
    f.Ext()->setText(QStringLiteral("pl"));
    f.Editor->SaveTemplate();
    QVERIFY(std::filesystem::exists(f.Folder() + "Alpha.ini"));
    QVERIFY(f.Prompts.Errors.empty());
}

void TemplateEditorTest::saveWritesTheFileTheEntryWasListedFrom() {
    // The file is named with an upper-case extension. A separate editor is built after the list
    // state is filled, so it opens on this "Perl" entry.
    EditorFixture f({});
    WriteBytes(f.Folder() + "Perl.INI", TemplateText("pl"));
    f.Templates.TemplateNames = ListTemplateFiles(f.Folder(), &f.Templates.TemplateFileNames);
    f.Templates.CurrentTemplateIndex = 0;
    TemplateEditorDialog editor(f.Folder(), f.Templates, f.Texts,
                                {f.Prompts, f.Dialogs, f.Desktop});
    Find<QLineEdit>(editor, "fileExtBox")->setText(QStringLiteral("perl"));
    editor.SaveTemplate();
    ScriptTemplate saved;
    QVERIFY(LoadTemplateFile(f.Folder() + "Perl.INI", saved));
    QCOMPARE(saved.FileExt, std::string("perl"));
    // No second file, which the list would show as a second "Perl".
    QCOMPARE(ListTemplateFiles(f.Folder()), std::vector<std::string>{"Perl"});
}

void TemplateEditorTest::saveAsAddsIniAndAsksBeforeReplacing() {
    // Save As prefills the name dialog with the current entry's name, the templates folder and the
    // ".ini" filter.
    EditorFixture f({"Alpha", "Beta"});
    const std::string alpha = ReadBytes(f.Folder() + "Alpha.ini");
    f.Ext()->setText(QStringLiteral("edited"));
    // The existing file, typed without ".ini": asked, and No keeps it.
    f.Dialogs.Answers.push_back({true, {f.Folder() + "Alpha"}, 0});
    f.Prompts.Answers = {QuestionAnswer::No};
    f.Editor->SaveTemplateAs();
    const FileDialogRequest& request = f.Dialogs.Requests.at(0);
    QCOMPARE(request.Filter, std::string("Script Template|*.ini"));
    QCOMPARE(request.StartFolder, f.Folder());
    QCOMPARE(request.FileName, std::string("Alpha"));
    QCOMPARE(f.Prompts.Questions,
             std::vector<std::string>{"File with filename \"" + f.Folder() +
                                      "Alpha.ini\" already exists! Do you want to overwrite it?"});
    QCOMPARE(f.Prompts.QuestionForms, std::vector<QuestionButtons>{QuestionButtons::YesNo});
    // No leaves the old bytes and creates no extension-less "Alpha" file. The editor keeps its
    // changes.
    QCOMPARE(ReadBytes(f.Folder() + "Alpha.ini"), alpha);
    QVERIFY(!std::filesystem::exists(f.Folder() + "Alpha"));
    QVERIFY(f.Editor->Modified());
    // Yes replaces it, and the list keeps its one entry.
    f.Dialogs.Answers.push_back({true, {f.Folder() + "Alpha.ini"}, 0});
    f.Prompts.Answers = {QuestionAnswer::Yes};
    f.Editor->SaveTemplateAs();
    ScriptTemplate saved;
    QVERIFY(LoadTemplateFile(f.Folder() + "Alpha.ini", saved));
    QCOMPARE(saved.FileExt, std::string("edited"));
    // Replacing a listed file adds no entry. The list still holds Alpha and Beta, and Alpha stays
    // current.
    QCOMPARE(f.Templates.TemplateNames, (std::vector<std::string>{"Alpha", "Beta"}));
    QCOMPARE(f.List()->count(), 2);
    QCOMPARE(f.Templates.CurrentTemplateIndex, 0);
    // A new name typed without an extension gets ".ini", so the folder lists it after closing.
    f.Dialogs.Answers.push_back({true, {f.Folder() + "MyJS2"}, 0});
    f.Editor->SaveTemplateAs();
    QVERIFY(!std::filesystem::exists(f.Folder() + "MyJS2"));
    QVERIFY(std::filesystem::exists(f.Folder() + "MyJS2.ini"));
    QCOMPARE(f.List()->currentText(), QStringLiteral("MyJS2"));
    QCOMPARE(ListTemplateFiles(f.Folder()), (std::vector<std::string>{"Alpha", "Beta", "MyJS2"}));
}

void TemplateEditorTest::saveAsRefuses_data() {
    QTest::addColumn<QString>("chosen");  // under the templates folder unless absolute
    QTest::addColumn<QString>("error");
    const QString unusable = QStringLiteral(
        "A template name must not be empty, \".\" or \"..\", and must not hold \"/\" or \"\\\".");
    // Each chosen name minus ".ini" is unusable. ".ini" leaves an empty name, "..ini" leaves "."
    // and "...ini" leaves "..".
    QTest::newRow("only the extension") << ".ini" << unusable;
    QTest::newRow("dot") << "..ini" << unusable;
    QTest::newRow("dot dot") << "...ini" << unusable;
    // The %1 in this error is filled with the templates folder by saveAsRefuses.
    QTest::newRow("another folder") << "/"
                                    << "Templates are kept in the folder \"%1\". Save the "
                                       "template there.";
}

void TemplateEditorTest::saveAsRefuses() {
    QFETCH(QString, chosen);
    QFETCH(QString, error);
    EditorFixture f({"Alpha"});
    const std::string elsewhere = f.Folder() + "../Elsewhere.ini";
    // The "/" row stands for a path outside the folder. It becomes Folder() + "../Elsewhere.ini",
    // a sibling of the templates folder.
    const std::string path = chosen == "/" ? elsewhere : f.Folder() + chosen.toStdString();
    f.Ext()->setText(QStringLiteral("edited"));
    f.Dialogs.Answers.push_back({true, {path}, 0});
    // Every row ends the same way. There is one error, nothing exists at the chosen path, no bare
    // ".ini" is made, the list keeps its one entry, and the edits stay marked.
    f.Editor->SaveTemplateAs();
    if (error.contains(QLatin1String("%1")))
        error = error.arg(Q(f.Folder()));
    QCOMPARE(f.Prompts.Errors, std::vector<std::string>{error.toStdString()});
    QVERIFY(!std::filesystem::exists(path));
    QVERIFY(!std::filesystem::exists(f.Folder() + ".ini"));
    QCOMPARE(f.List()->count(), 1);
    QVERIFY(f.Editor->Modified());
}

void TemplateEditorTest::deleteFirstLoadsTheNewFirst() {
    EditorFixture f({"Alpha", "Beta", "Gamma"});
    // The delete confirmation is answered with Ok, so it is not a Yes/No question.
    f.Prompts.Answers = {QuestionAnswer::Ok};
    f.Editor->DeleteTemplate();
    // The place is named as the desktop names it.
#ifdef _WIN32
    QCOMPARE(f.Prompts.Questions,
             std::vector<std::string>{"Are you sure you want to send \"Alpha.ini\" to the "
                                      "Recycle Bin?"});
#else
    QCOMPARE(f.Prompts.Questions,
             std::vector<std::string>{"Are you sure you want to move \"Alpha.ini\" to the "
                                      "Trash?"});
#endif
    // The file goes to the desktop's trash through the platform service, by its full path.
    // Afterwards the list starts at Beta, and Beta is loaded and remembered.
    QCOMPARE(f.Desktop.Trashed, std::vector<std::string>{f.Folder() + "Alpha.ini"});
    QCOMPARE(f.Templates.TemplateNames, (std::vector<std::string>{"Beta", "Gamma"}));
    QCOMPARE(f.List()->currentText(), QStringLiteral("Beta"));
    QCOMPARE(f.Ext()->text(), QStringLiteral("Beta"));
    QCOMPARE(f.Templates.RememberedTemplateName, std::string("Beta"));
}

void TemplateEditorTest::deleteOnlyEntryKeepsTheFields() {
    EditorFixture f({"Alpha"});
    // The first delete is answered Cancel and trashes nothing. The second is answered Ok and
    // empties the list. Alpha's values stay in the fields, so they can still be saved under a new
    // name.
    f.Prompts.Answers = {QuestionAnswer::Cancel, QuestionAnswer::Ok};
    f.Editor->DeleteTemplate();
    QVERIFY(f.Desktop.Trashed.empty());
    f.Editor->DeleteTemplate();
    QCOMPARE(f.List()->count(), 0);
    QVERIFY(f.Templates.TemplateNames.empty());
    QCOMPARE(f.Ext()->text(), QStringLiteral("Alpha"));
}

void TemplateEditorTest::enterOnAddToFilesThenExitAsks() {
    EditorFixture f({"Alpha"});
    // Key events need a shown, active window. Otherwise the clicks go nowhere and focus checks
    // fail.
    f.Editor->show();
    QVERIFY(QTest::qWaitForWindowActive(f.Editor.get()));
    auto* addToFile = Find<QCheckBox>(*f.Editor, "addToFileCheck");
    const bool was = addToFile->isChecked();
    addToFile->setFocus();
    // Return on the focused check box toggles it here. That counts as an edit, so the editor
    // becomes modified.
    QTest::keyClick(addToFile, Qt::Key_Return);
    QCOMPARE(addToFile->isChecked(), !was);
    QVERIFY(f.Editor->Modified());
    f.Prompts.Answers = {QuestionAnswer::Cancel};
    // Return on the focused Exit button runs the exit. The editor asks once, and Cancel keeps it
    // on screen.
    QTest::keyClick(f.Button("exitButton"), Qt::Key_Return);
    QCOMPARE(f.Prompts.Questions.size(), std::size_t(1));
    QVERIFY(f.Editor->isVisible());
}

void TemplateEditorTest::tabRingHasTwentySixControlsAndSkipsDisabledSave() {
    // Five find boxes, five replace boxes, the buttons and the list make 26 controls. The 25 steps
    // start on the list and come back to it, skipping Save while it is disabled. The restore
    // button is hidden because no shipped folder is set.
    EditorFixture f({"Alpha"});
    f.Editor->show();
    QVERIFY(QTest::qWaitForWindowActive(f.Editor.get()));
    f.List()->setFocus();
    QStringList order;
    for (int i = 0; i < 25; ++i) {
        // In a QPlainTextEdit a plain Tab inserts a tab character, while Ctrl+Tab moves focus.
        // Ctrl+Tab is used so the add boxes are passed without being edited, which keeps Modified
        // false.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        order << QApplication::focusWidget()->objectName();
    }
    const QStringList expected = {
        "fileExtBox",       "testCommandEdit", "stringBeforeBox", "stringAfterBox",
        "beforeCommentBox", "addToFileCheck",  "addToBlockCheck", "addTopBox",
        "addBottomBox",     "find1Box",        "find2Box",        "find3Box",
        "find4Box",         "find5Box",        "repl1Box",        "repl2Box",
        "repl3Box",         "repl4Box",        "repl5Box",        "newButton",
        "saveAsButton",     "testButton",      "deleteButton",    "exitButton",
        "templateList"};
    QCOMPARE(order, expected);
    QVERIFY(!f.Editor->Modified());
    // Shift alone goes back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Because the restore button is hidden, going back from the list reaches Exit first and then
    // Delete.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("exitButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("deleteButton"));
}

void TemplateEditorTest::upAndDownWrapInTheList() {
    // Up on the first entry wraps to the last one, and Down on the last wraps to the first. A
    // plain QComboBox stops at the ends. Each step loads the template, as the extension box and
    // the shared index show.
    EditorFixture f({"Alpha", "Beta", "Gamma"});
    f.Editor->show();
    QVERIFY(QTest::qWaitForWindowActive(f.Editor.get()));
    f.List()->setFocus();
    QTest::keyClick(f.List(), Qt::Key_Up);
    QCOMPARE(f.List()->currentText(), QStringLiteral("Gamma"));
    QCOMPARE(f.Ext()->text(), QStringLiteral("Gamma"));
    QTest::keyClick(f.List(), Qt::Key_Down);
    QCOMPARE(f.List()->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(f.Templates.CurrentTemplateIndex, 0);
}

void TemplateEditorTest::questionWithoutPlaceholderQuotesTheName() {
    // The replacement question text has no placeholder, so the editor appends the quoted file name
    // and a question mark. "Speichern" becomes "Speichern \"Alpha.ini\"?".
    EditorFixture f({"Alpha", "Beta"});
    f.Texts.SetText(static_cast<int>(TextKey::SaveChangesQuestion), "Speichern");
    f.Ext()->setText(QStringLiteral("edited"));
    f.Editor->ExitEditor();
    QCOMPARE(f.Prompts.Questions, std::vector<std::string>{"Speichern \"Alpha.ini\"?"});
}

// Registering these types as metatypes lets QTest data columns and QFETCH hold them.
Q_DECLARE_METATYPE(velorith::QuestionAnswer)
Q_DECLARE_METATYPE(velorith::ScriptTemplate)

void TemplateEditorTest::closingAsksBeforeTheDialogGoes_data() {
    // The rows cover Yes and Cancel for both ways of closing, and No for Escape only.
    QTest::addColumn<bool>("escape");  // else the title bar's close button
    QTest::addColumn<QuestionAnswer>("answer");
    QTest::newRow("Escape, Yes") << true << QuestionAnswer::Yes;
    QTest::newRow("close box, Yes") << false << QuestionAnswer::Yes;
    QTest::newRow("Escape, No") << true << QuestionAnswer::No;
    QTest::newRow("Escape, Cancel") << true << QuestionAnswer::Cancel;
    QTest::newRow("close box, Cancel") << false << QuestionAnswer::Cancel;
}

void TemplateEditorTest::closingAsksBeforeTheDialogGoes() {
    // The window's loaded template and its file bytes are kept first. They let the test show that
    // only Yes changes the disk and what the window converts with.
    QFETCH(bool, escape);
    QFETCH(QuestionAnswer, answer);
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    const std::string first = window.TemplateList().TemplateNames.front();
    const std::string before = ReadBytes(window.TemplatesFolder() + first + ".ini");
    const std::string scriptBefore = window.Script().FileExt;
    fixture.Prompts.Answers = {answer};
    bool stayedOpen = false;
    // Capturing by reference is sound because RunTemplatesEditor returns only after the editor
    // closes, so these locals outlive the queued call.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TemplateEditorDialog*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
        Find<QLineEdit>(*editor, "fileExtBox")->setText(QStringLiteral("closed"));
        if (escape)
            QTest::keyClick(editor, Qt::Key_Escape);
        else
            editor->close();
        // Asked while the editor was still there.
        QCOMPARE(fixture.Prompts.QuestionForms,
                 std::vector<QuestionButtons>{QuestionButtons::YesNoCancel});
        // Whether the editor is still visible right after the close attempt shows whether Cancel
        // stopped it. When it did, the test leaves with No so that RunTemplatesEditor can return.
        stayedOpen = editor->isVisible();
        if (stayedOpen) {
            QVERIFY(editor->Modified());
            QCOMPARE(Find<QLineEdit>(*editor, "fileExtBox")->text(), QStringLiteral("closed"));
            fixture.Prompts.Answers = {QuestionAnswer::No};
            editor->ExitEditor();
        }
    });
    window.RunTemplatesEditor();
    QCOMPARE(stayedOpen, answer == QuestionAnswer::Cancel);
    if (answer == QuestionAnswer::Yes) {
        ScriptTemplate saved;
        QVERIFY(LoadTemplateFile(window.TemplatesFolder() + first + ".ini", saved));
        QCOMPARE(saved.FileExt, std::string("closed"));
        // The window took up what was saved: conversions use it.
        QCOMPARE(window.Script().FileExt, std::string("closed"));
    } else {
        QCOMPARE(ReadBytes(window.TemplatesFolder() + first + ".ini"), before);
        QCOMPARE(window.Script().FileExt, scriptBefore);
    }
}

void TemplateEditorTest::yesWithAFailedWriteKeepsTheEditorOpen() {
    // The editor is shown and active because the close attempt is an Escape key press.
    EditorFixture f({"Alpha"});
    f.Editor->show();
    QVERIFY(QTest::qWaitForWindowActive(f.Editor.get()));
    // The file's place is taken by a folder, so the write fails.
    std::filesystem::remove(f.Folder() + "Alpha.ini");
    std::filesystem::create_directories(f.Folder() + "Alpha.ini");
    f.Ext()->setText(QStringLiteral("edited"));
    f.Prompts.Answers = {QuestionAnswer::Yes};
    // Escape asks, and Yes tries to write. The write fails, which produces one error. The editor
    // must then stay open, modified, with the typed extension intact.
    QTest::keyClick(f.Editor.get(), Qt::Key_Escape);
    QCOMPARE(f.Prompts.Errors.size(), std::size_t(1));
    QVERIFY(f.Editor->isVisible());
    QVERIFY(f.Editor->Modified());
    QCOMPARE(f.Ext()->text(), QStringLiteral("edited"));
}

void TemplateEditorTest::failedWriteIsReported() {
    // The overwrite question is answered Yes, so the write is actually attempted. The failure is
    // then reported as one error that contains "could not be written".
    EditorFixture f({"Alpha"});
    // A folder in the place of the file: replacing it is allowed, and then fails.
    std::filesystem::create_directories(f.Folder() + "Blocked.ini");
    f.Dialogs.Answers.push_back({true, {f.Folder() + "Blocked.ini"}, 0});
    f.Prompts.Answers = {QuestionAnswer::Yes};
    f.Ext()->setText(QStringLiteral("x"));
    f.Editor->SaveTemplateAs();
    QCOMPARE(f.Prompts.Errors.size(), std::size_t(1));
    QVERIFY(Contains(f.Prompts.Errors[0], "could not be written"));
    QVERIFY(f.Editor->Modified());
    // The failed save adds no entry for Blocked, and the editor keeps its changes.
    QCOMPARE(f.List()->count(), 1);
}

// Written, "/../../x" would be a template the reader refuses; the old file stays as it was.
void TemplateEditorTest::saveRefusesAnExtensionThatLeavesTheFolder() {
    EditorFixture f({"Alpha"});
    // The refusal happens before anything is written. There is one error with this exact text,
    // Alpha's bytes are unchanged, and the edit is still marked.
    const std::string before = ReadBytes(f.Folder() + "Alpha.ini");
    f.Ext()->setText(QStringLiteral("/../../escaped"));
    f.Editor->SaveTemplate();
    QCOMPARE(f.Prompts.Errors,
             std::vector<std::string>{
                 "A file extension may not hold \"/\", \"\\\", \"..\" or control characters."});
    QCOMPARE(ReadBytes(f.Folder() + "Alpha.ini"), before);
    QVERIFY(f.Editor->Modified());
    // Once the extension is usable, Save writes without a new error, so the error count stays 1,
    // and the modified mark clears.
    f.Ext()->setText(QStringLiteral("js"));
    f.Editor->SaveTemplate();
    QCOMPARE(f.Prompts.Errors.size(), std::size_t(1));
    QVERIFY(!f.Editor->Modified());
}

void TemplateEditorTest::saveAsksBeforeFrameTextsThatReadBackAsLineBreaks_data() {
    // The rows decide whether Save asks first. A run of four "&" in the top box or four "%" in the
    // bottom box asks. Runs of three, even when mixed, are kept as text without a question.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asks");
    QTest::newRow("top &&&&") << "addTopBox"
                              << "a&&&&b" << true;
    QTest::newRow("bottom %%%%") << "addBottomBox"
                                 << "%%%%" << true;
    QTest::newRow("three are text") << "addTopBox"
                                    << "&&& %%% &&&%" << false;
}

void TemplateEditorTest::saveAsksBeforeFrameTextsThatReadBackAsLineBreaks() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, asks);
    // Each answer gets a fresh fixture, so the No pass cannot leave a changed file or prompts
    // behind for the Yes pass.
    for (const QuestionAnswer answer : {QuestionAnswer::No, QuestionAnswer::Yes}) {
        EditorFixture f({"Alpha"});
        const std::string before = ReadBytes(f.Folder() + "Alpha.ini");
        Find<QPlainTextEdit>(*f.Editor, box.toUtf8().constData())->setPlainText(text);
        f.Prompts.Answers = {answer};
        f.Editor->SaveTemplate();
        QCOMPARE(f.Prompts.Questions.size(), std::size_t(asks ? 1 : 0));
        // For a row that asks, No gives false and Yes gives true. For a row that doesn't ask, the
        // write always happens. A written file differs from the original bytes and leaves the
        // editor unmodified.
        const bool written = !asks || answer == QuestionAnswer::Yes;
        QCOMPARE(ReadBytes(f.Folder() + "Alpha.ini") != before, written);
        QCOMPARE(f.Editor->Modified(), !written);
        // Rows that don't ask end after the first pass. Questions would be empty there, so the
        // quote check below is only reached for asking rows.
        if (!asks)
            break;
        // For both asking rows, the question quotes "&&&&".
        QVERIFY(f.Prompts.Questions[0].find("\"&&&&\"") != std::string::npos);
    }
}

void TemplateEditorTest::restoreCopiesOnlyTheMissingShippedTemplates() {
    // The user folder holds Alpha and a lower-case "beta". The shipped folder adds a different
    // Alpha, Beta, Gamma, a file that is not a template, and a .txt file. Only shipped templates
    // missing from the user folder may be copied.
    EditorFixture f({"Alpha", "beta"});
    TempDir shipped;
    WriteBytes(shipped / "Templates/Alpha.ini", TemplateText("shipped"));
    WriteBytes(shipped / "Templates/Beta.ini", TemplateText("Beta"));
    WriteBytes(shipped / "Templates/Gamma.ini", TemplateText("Gamma"));
    WriteBytes(shipped / "Templates/Broken.ini", "no template\r\n");
    WriteBytes(shipped / "Templates/readme.txt", TemplateText("txt"));
    // The restore button stays hidden until a shipped folder is set.
    QVERIFY(f.Button("restoreTemplatesButton")->isHidden());
    f.Editor->SetShippedTemplatesFolder(shipped / "Templates/");
    QVERIFY(!f.Button("restoreTemplatesButton")->isHidden());
    const std::string alpha = ReadBytes(f.Folder() + "Alpha.ini");
    // Typed edits survive the relisting.
    f.Ext()->setText(QStringLiteral("edited"));
    QTest::mouseClick(f.Button("restoreTemplatesButton"), Qt::LeftButton);
    // On a case-insensitive disk "beta.ini" is the shipped "Beta.ini" already.
    const bool foldsCase = std::filesystem::exists(f.Folder() + "BETA.ini");
    QCOMPARE(f.Prompts.Notices,
             std::vector<std::string>{foldsCase ? "Shipped templates restored: 1."
                                                : "Shipped templates restored: 2."});
    // Alpha exists already, so it keeps its bytes even though the shipped Alpha differs. Gamma is
    // copied exactly. The broken file and readme.txt are left behind.
    QCOMPARE(ReadBytes(f.Folder() + "Alpha.ini"), alpha);
    QCOMPARE(ReadBytes(f.Folder() + "Gamma.ini"), TemplateText("Gamma"));
    QVERIFY(!std::filesystem::exists(f.Folder() + "Broken.ini"));
    QVERIFY(!std::filesystem::exists(f.Folder() + "readme.txt"));
    // The list is read from disk again after the copy. On a case-sensitive disk "Beta" and "beta"
    // both show. Alpha stays current at index 0.
    const std::vector<std::string> expected =
        foldsCase ? std::vector<std::string>{"Alpha", "Gamma", "beta"}
                  : std::vector<std::string>{"Alpha", "Beta", "Gamma", "beta"};
    QCOMPARE(f.Templates.TemplateNames, expected);
    QCOMPARE(f.List()->count(), int(expected.size()));
    QCOMPARE(f.List()->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(f.Templates.CurrentTemplateIndex, 0);
    QCOMPARE(f.Ext()->text(), QStringLiteral("edited"));
    QVERIFY(f.Editor->Modified());
    // Nothing is missing any more.
    QTest::mouseClick(f.Button("restoreTemplatesButton"), Qt::LeftButton);
    QCOMPARE(f.Prompts.Notices.back(),
             std::string("No shipped template was missing; nothing was restored."));
    QVERIFY(f.Prompts.Errors.empty());
}

void TemplateEditorTest::restoreButtonIsInTheRingBeforeExit() {
    // Setting any shipped folder, even an empty one, shows the restore button. That button has an
    // accessible name and takes a mnemonic once AssignDialogMnemonics runs.
    EditorFixture f({"Alpha"});
    TempDir shipped;
    f.Editor->SetShippedTemplatesFolder(shipped.Folder());
    f.Editor->show();
    QVERIFY(QTest::qWaitForWindowActive(f.Editor.get()));
    QPushButton* restore = f.Button("restoreTemplatesButton");
    QCOMPARE(restore->accessibleName(), QStringLiteral("Restore shipped templates"));
    AssignDialogMnemonics(f.Editor.get());
    QVERIFY(!MnemonicOf(restore->text()).isNull());
    f.Button("deleteButton")->setFocus();
    // With the button shown, plain Tab goes from Delete to Restore and then to Exit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), restore);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.Button("exitButton"));
}

void TemplateEditorTest::restoreButtonIsHiddenInThePortableLayout() {
    // The window fixture uses the portable layout. The editor opened from it hides Restore, and
    // ExitEditor ends the queued check so RunTemplatesEditor returns.
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    QCOMPARE(window.Locations().Layout, FileLayout::Portable);
    bool hidden = false;
    QTimer::singleShot(0, [&hidden] {
        auto* editor = qobject_cast<TemplateEditorDialog*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        hidden = Find<QPushButton>(*editor, "restoreTemplatesButton")->isHidden();
        editor->ExitEditor();
    });
    window.RunTemplatesEditor();
    QVERIFY(hidden);
}

void TemplateEditorTest::savingKeepsTheTestKeys_data() {
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("Save") << false;
    QTest::newRow("Save as") << true;
}

void TemplateEditorTest::savingKeepsTheTestKeys() {
    // Beta's file is rewritten after the fixture listed it but before the pick, so picking loads
    // both test keys from disk. Either button must carry TestLeaveOut through to the file it
    // writes.
    QFETCH(bool, saveAs);
    EditorFixture f({"Alpha", "Beta"});
    WriteTemplateWithTestKeys(f.Folder() + "Beta.ini");
    f.Pick(1);
    QCOMPARE(f.Box("testCommandEdit")->text(), QStringLiteral("sh {}"));
    f.Ext()->setText(QStringLiteral("edited"));
    std::string path = f.Folder() + "Beta.ini";
    if (saveAs) {
        path = f.Folder() + "Gamma.ini";
        f.Dialogs.Answers.push_back({true, {path}, 0});
        f.Button("saveAsButton")->click();
    } else {
        f.Button("saveButton")->click();
    }
    QVERIFY(f.Prompts.Errors.empty());
    // ReadBack stops the run if the written file cannot be read. The extension shows the edit, and
    // both test keys read back unchanged.
    const ScriptTemplate written = ReadBack(path);
    QCOMPARE(written.FileExt, std::string("edited"));
    QCOMPARE(written.TestCommand, std::string("sh {}"));
    QCOMPARE(written.TestLeaveOut, std::string("invalid-utf8 control"));
}

void TemplateEditorTest::newTemplateStartsWithoutTestKeys() {
    // Alpha is rewritten with test keys, and a new editor replaces the fixture's old one. The new
    // editor reads the keys at construction, as Fields() shows.
    EditorFixture f({"Alpha"});
    WriteTemplateWithTestKeys(f.Folder() + "Alpha.ini");
    f.Editor = std::make_unique<TemplateEditorDialog>(
        f.Folder(), f.Templates, f.Texts,
        TemplateEditorDialog::Services{f.Prompts, f.Dialogs, f.Desktop});
    QCOMPARE(f.Editor->Fields().TestLeaveOut, std::string("invalid-utf8 control"));
    f.Prompts.RenameAnswers = {"Fresh"};
    // New starts a template named "Fresh" with an empty command and no TestLeaveOut. Save then
    // writes Fresh.ini without either key.
    f.Button("newButton")->click();
    QVERIFY(f.Box("testCommandEdit")->text().isEmpty());
    QVERIFY(f.Editor->Fields().TestLeaveOut.empty());
    f.Button("saveButton")->click();
    const ScriptTemplate written = ReadBack(f.Folder() + "Fresh.ini");
    QVERIFY(written.TestCommand.empty());
    QVERIFY(written.TestLeaveOut.empty());
}

void TemplateEditorTest::testCommandFieldIsAnEdit() {
    // The command box is a line edit with its own accessible name. Typing into it marks a change,
    // enables Save, and the saved file reads back with the command.
    EditorFixture f({"Alpha"});
    QLineEdit* command = f.Box("testCommandEdit");
    QCOMPARE(command->accessibleName(), QStringLiteral("Test command:"));
    QVERIFY(!f.Editor->Modified());
    command->setText(QStringLiteral("perl {}"));
    QVERIFY(f.Editor->Modified());
    QVERIFY(f.Button("saveButton")->isEnabled());
    f.Button("saveButton")->click();
    QCOMPARE(ReadBack(f.Folder() + "Alpha.ini").TestCommand, std::string("perl {}"));
}

void TemplateEditorTest::testButtonHasItsOwnMnemonic() {
    // A shipped folder is set so the restore button is shown and takes part in the mnemonic
    // assignment.
    EditorFixture f({"Alpha"});
    TempDir shipped;
    f.Editor->SetShippedTemplatesFolder(shipped.Folder());
    AssignDialogMnemonics(f.Editor.get());
    QPushButton* test = f.Button("testButton");
    QCOMPARE(test->accessibleName(), QStringLiteral("Test"));
    const QChar key = MnemonicOf(test->text());
    QVERIFY(!key.isNull());
    QStringList others;
    // The Test button's key is compared with every other button's key and every buddied label's
    // key. A clash fails with the clashing text.
    for (QPushButton* button : f.Editor->findChildren<QPushButton*>()) {
        if (button != test)
            others << button->text();
    }
    for (QLabel* label : f.Editor->findChildren<QLabel*>()) {
        if (label->buddy())
            others << label->text();
    }
    for (const QString& other : others)
        QVERIFY2(MnemonicOf(other) != key, qPrintable(other));
    // The field's label has one of its own.
    QLabel* label = nullptr;
    for (QLabel* each : f.Editor->findChildren<QLabel*>()) {
        if (each->buddy() == f.Box("testCommandEdit"))
            label = each;
    }
    QVERIFY(label);
    // Stripping "&" leaves the label's plain text, while the label keeps a mnemonic of its own.
    QCOMPARE(QString(label->text()).remove(QLatin1Char('&')), QStringLiteral("Test command:"));
    QVERIFY(!MnemonicOf(label->text()).isNull());
}

void TemplateEditorTest::testChecksTheFieldsAsTheyStand_data() {
    // For each row, the outcome, the line number (0 when none is named), part of the cause, and
    // part of the text DescribeCheckResult gives.
    QTest::addColumn<ScriptTemplate>("fields");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("line");       // the line named, or 0
    QTest::addColumn<QString>("cause");  // part of the cause
    QTest::addColumn<QString>("words");  // part of the check's own account

    // Double quotes with "\", "$" and "`" escaped but no pair for the quote itself.
    ScriptTemplate noQuotePair = ShellTemplate("sh {}");
    noQuotePair.StringBefore = "printf '%s\\n' \"";
    noQuotePair.StringAfter = "\" #";
    // Five entries each, one for every find and replace box.
    noQuotePair.Find = {"\\", "$", "`", "", ""};
    noQuotePair.Repl = {"\\\\", "\\$", "\\`", "", ""};

    QTest::newRow("passes") << ShellTemplate("sh {}") << int(CheckOutcome::Passed) << 0 << QString()
                            << QStringLiteral("passed (sh, ");
    QTest::newRow("no pair for the double quote")
        << noQuotePair << int(CheckOutcome::Differs) << 2 << QStringLiteral("`\"`")
        << QStringLiteral("differs at line 2");
    // An empty command is reported as having no test command, without naming a line.
    QTest::newRow("no test command") << ShellTemplate("") << int(CheckOutcome::NoCommand) << 0
                                     << QString() << QStringLiteral("no test command set");
}

void TemplateEditorTest::testChecksTheFieldsAsTheyStand() {
    QFETCH(ScriptTemplate, fields);
    QFETCH(int, outcome);
    QFETCH(int, line);
    QFETCH(QString, cause);
    QFETCH(QString, words);
    // The check must use the typed, unsaved fields. Alpha's bytes are kept so the test can show
    // that nothing was written.
    EditorFixture f({"Alpha"});
    const std::string before = ReadBytes(f.Folder() + "Alpha.ini");
    // Typed, not saved: the test takes the fields.
    f.Type(fields);
    QVERIFY(f.Editor->Modified());
    // By the time click() returns, exactly one result has been recorded.
    f.Button("testButton")->click();
    QCOMPARE(f.Results.Results.size(), std::size_t{1});
    const TemplateCheckResult& result = f.Results.Results.front();
    QCOMPARE(int(result.Outcome), outcome);
    QCOMPARE(int(result.LineNumber), line);
    QVERIFY2(Q(result.Cause).contains(cause), result.Cause.c_str());
    // DescribeCheckResult gives the check's own account. The row's words must appear in it, and a
    // failure prints the whole account.
    QVERIFY2(Q(DescribeCheckResult(result)).contains(words), DescribeCheckResult(result).c_str());
    // Nothing saved, the changes still marked, Test ready again.
    QCOMPARE(ReadBytes(f.Folder() + "Alpha.ini"), before);
    QVERIFY(f.Editor->Modified());
    QVERIFY(f.Button("testButton")->isEnabled());
}

void TemplateEditorTest::resultDialogShowsExpectedAbovePrinted() {
    // The dialog is built straight from a result, without an editor. The first detail line names
    // the line and the cause, followed by the expected text and then the printed text.
    TemplateCheckResult result;
    result.Outcome = CheckOutcome::Differs;
    result.Program = "sh";
    result.LineNumber = 2;
    result.Column = 5;
    result.Expected = "say \"hi\"";
    result.Printed = "say ";
    result.Cause = "`\"` is not escaped";
    UiStrings texts;
    TemplateTestDialog dialog(result, texts);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Template test"));
    QCOMPARE(dialog.Heading(), Q(texts.Text(TextKey::TemplateTestDiffers)));
    const QStringList lines = dialog.Details().split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 3, qPrintable(dialog.Details()));
    QVERIFY(lines[0].contains(QStringLiteral("line 2")));
    QVERIFY(lines[0].contains(QStringLiteral("`\"` is not escaped")));
    QVERIFY(lines[1].trimmed().startsWith(QStringLiteral("expected:")));
    QVERIFY(lines[2].trimmed().startsWith(QStringLiteral("printed:")));
    // One above the other: the two texts start in the same column.
    QCOMPARE(lines[1].indexOf(QStringLiteral("say")), lines[2].indexOf(QStringLiteral("say")));

    // A failed command: the sample's line its error names comes before the error text.
    result = {};
    result.Outcome = CheckOutcome::CouldNotRun;
    result.Problem = CheckProblem::ExitStatus;
    result.Program = "sh";
    result.ExitStatus = 1;
    result.ErrorTail = "check.c:8:1: error: too few arguments\n8 | fputs(\"a\" \"\" b\");\n";
    result.LineNumber = 3;
    result.Expected = "a \"\" b";
    result.Cause = "`\"` is not escaped";
    TemplateTestDialog failed(result, texts);
    QCOMPARE(failed.Heading(), QStringLiteral("The test command could not run."));
    const QStringList failedLines = failed.Details().split(QLatin1Char('\n'));
    // When the command fails, the details run in this order: the exit status, the sample's line
    // with the cause, that line's expected text, and the error text.
    QCOMPARE(failedLines.size(), 5);
    QVERIFY(failedLines[0].contains(QStringLiteral("exit status 1")));
    QVERIFY(failedLines[1].contains(QStringLiteral("line 3 of the sample: `\"` is not escaped")));
    QVERIFY(failedLines[2].contains(QStringLiteral("line 3: \"a \"\" b\"")));
    QVERIFY(failedLines[3].contains(QStringLiteral("too few arguments")));

    // A stopped run has its own heading and needs no other fields.
    result = {};
    result.Outcome = CheckOutcome::CouldNotRun;
    result.Problem = CheckProblem::Stopped;
    TemplateTestDialog stopped(result, texts);
    QCOMPARE(stopped.Heading(), QStringLiteral("The test was cancelled."));
}

void TemplateEditorTest::escapeStopsARunningTestAndLeavesNoFolder() {
    // TMPDIR points at an empty scratch folder, so the check's temporary files land there. If the
    // folder is empty at the end, they were removed.
    EditorFixture f({"Alpha"});
    TempDir scratch;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(scratch.Folder()));
    f.Editor->show();
    QVERIFY(QTest::qWaitForWindowActive(f.Editor.get()));
    // A length no other process sleeps for, to find it afterwards.
    const std::string sleeper = "30.0417";
    f.Type(ShellTemplate("sleep " + sleeper));
    bool sawRunning = false;
    bool buttonOff = false;
    // Escape as soon as the command is seen running.
    QTimer poll;
    poll.setInterval(20);
    // The editor is given as context, so the connection ends when the editor is destroyed.
    QObject::connect(&poll, &QTimer::timeout, f.Editor.get(), [&] {
        auto* progress = f.Editor->findChild<QProgressDialog*>("templateTestProgress");
        if (!progress || !ProcessRunning(sleeper))
            return;
        poll.stop();
        sawRunning = progress->isVisible() && f.Editor->Testing();
        buttonOff = !f.Button("testButton")->isEnabled();
        // Escape goes to the progress dialog, not the editor, so it stops the test. The editor
        // stays visible afterwards.
        QTest::keyClick(progress, Qt::Key_Escape);
    });
    poll.start();
    // click() returns only after the test has ended. The poll therefore fires inside the loop that
    // click() runs.
    f.Button("testButton")->click();
    // The old TMPDIR is restored, or unset if there was none, before any check can return early.
    // Later tests then see the environment as it was.
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
    QVERIFY(sawRunning);
    QVERIFY(buttonOff);
    QCOMPARE(f.Results.Results.size(), std::size_t{1});
    QCOMPARE(int(f.Results.Results.front().Outcome), int(CheckOutcome::CouldNotRun));
    QCOMPARE(int(f.Results.Results.front().Problem), int(CheckProblem::Stopped));
    // Stopping must end the sleep process, remove the temporary files, record CouldNotRun with the
    // Stopped problem, and enable Test again.
    QVERIFY(!ProcessRunning(sleeper));
    QVERIFY(std::filesystem::is_empty(scratch.Folder()));
    QVERIFY(f.Editor->isVisible());
    QVERIFY(!f.Editor->Testing());
    QVERIFY(f.Button("testButton")->isEnabled());
}

// QTEST_MAIN creates the QApplication and runs every private slot. The .moc include provides the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TemplateEditorTest)
#include "TemplateEditorTest.moc"
