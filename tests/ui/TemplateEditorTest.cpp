// The template editor driven through its controls and keys, with questions and file dialogs
// answered from scripts.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "UiTestSupport.h"
#include "core/TemplateFile.h"
#include "core/TemplateList.h"
#include "ui/TemplateEditorDialog.h"

using namespace velorith;
using namespace velorith::test;

namespace {

std::string TemplateText(const std::string& ext) {
    ScriptTemplate fields;
    fields.FileExt = ext;
    fields.StringBefore = "print '";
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
    explicit EditorFixture(const std::vector<std::string>& names, int current = 0) {
        std::filesystem::create_directories(Folder());
        for (const std::string& name : names)
            WriteBytes(Folder() + name + ".ini", TemplateText(name));
        Templates.TemplateNames = ListTemplateFiles(Folder(), &Templates.TemplateFileNames);
        Templates.CurrentTemplateIndex = Templates.TemplateNames.empty() ? -1 : current;
        if (current >= 0 && current < static_cast<int>(Templates.TemplateNames.size()))
            Templates.RememberedTemplateName = Templates.TemplateNames[current];
        Editor = std::make_unique<TemplateEditorDialog>(
            Folder(), Templates, Texts, TemplateEditorDialog::Services{Prompts, Dialogs, Desktop});
    }
    std::string Folder() const { return root_ / "Templates/"; }

    QComboBox* List() { return Find<QComboBox>(*Editor, "templateList"); }
    QLineEdit* Ext() { return Find<QLineEdit>(*Editor, "fileExtBox"); }
    QPushButton* Button(const char* name) { return Find<QPushButton>(*Editor, name); }
    // Picks an entry as the user does.
    void Pick(int index) {
        List()->setCurrentIndex(index);
        emit List()->activated(index);
    }

    UiStrings Texts;
    TemplateListState Templates;
    FakePlatform Desktop;
    ScriptedFileDialogs Dialogs;
    ScriptedPrompts Prompts;
    std::unique_ptr<TemplateEditorDialog> Editor;

  private:
    TempFolder root_;
};

}  // namespace

class TemplateEditorTest : public QObject {
    Q_OBJECT
  private slots:
    void opensOnTheCurrentTemplateClean();
    void switchWithoutEditsAsksNothing();
    void editSwitchCancelKeepsFieldsAndEntry();
    void editSwitchYesWritesThePreviousTemplate();
    void exitNoWritesNothing();
    void newExitNoLeavesNoFileAndNoEntryAfterTheRefresh();
    void emptyNameSavesDotIni();
    void saveWithAnEmptyListWritesDotIni();
    void saveCreatesTheMissingFolder();
    void saveAsAListedNameAppendsASecondEntry();
    void deleteFirstLoadsTheNewFirst();
    void deleteOnlyEntryKeepsTheFields();
    void enterOnAddToFilesThenExitAsks();
    void tabRingHasTwentyFourControlsAndSkipsDisabledSave();
    void upAndDownWrapInTheList();
    void questionWithoutPlaceholderQuotesTheName();
    void closeBoxAsksYesNoAfterTheRefresh();
    void failedWriteIsReported();
};

void TemplateEditorTest::opensOnTheCurrentTemplateClean() {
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
    EditorFixture f({"Alpha", "Beta"});
    f.Pick(1);
    QVERIFY(f.Prompts.Questions.empty());
    QCOMPARE(f.Ext()->text(), QStringLiteral("Beta"));
    QCOMPARE(f.Templates.CurrentTemplateIndex, 1);
    QCOMPARE(f.Templates.RememberedTemplateName, std::string("Beta"));
}

void TemplateEditorTest::editSwitchCancelKeepsFieldsAndEntry() {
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
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    fixture.Prompts.RenameAnswers = {"  Ruby  "};
    fixture.Prompts.Answers = {QuestionAnswer::No};
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<TemplateEditorDialog*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        editor->NewTemplate();
        QCOMPARE(Find<QComboBox>(*editor, "templateList")->currentText(), QStringLiteral("Ruby"));
        QVERIFY(editor->Modified());
        editor->ExitEditor();
    });
    window.RunTemplatesEditor();
    const RenameQuestion& asked = fixture.Prompts.RenameQuestions.at(0);
    QCOMPARE(asked.Caption, std::string("New Script Language Name"));
    QCOMPARE(asked.RenameText, std::string("OK"));
    QCOMPARE(asked.CancelText, std::string("Cancel"));
    QCOMPARE(asked.BaseName, std::string());
    QVERIFY(!std::filesystem::exists(window.TemplatesFolder() + "Ruby.ini"));
    const auto& names = window.TemplateList().TemplateNames;
    QVERIFY(std::find(names.begin(), names.end(), "Ruby") == names.end());
    QCOMPARE(window.TemplateList().CurrentTemplateIndex, 0);
    QCOMPARE(window.TemplateList().RememberedTemplateName, names.front());
}

void TemplateEditorTest::emptyNameSavesDotIni() {
    EditorFixture f({"Alpha"});
    f.Prompts.RenameAnswers.clear();
    // An empty typed name is an answer, not a cancel: the scripted dialog cancels on "".
    struct Blank : ScriptedPrompts {
        bool AskRenameDialog(const RenameQuestion&, std::string& text) override {
            text = "   ";
            return true;
        }
    };
    Blank blank;
    TemplateEditorDialog editor(f.Folder(), f.Templates, f.Texts, {blank, f.Dialogs, f.Desktop});
    editor.NewTemplate();
    auto* list = Find<QComboBox>(editor, "templateList");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentText(), QString());
    QCOMPARE(Find<QLineEdit>(editor, "fileExtBox")->text(), QString());
    Find<QLineEdit>(editor, "fileExtBox")->setText(QStringLiteral("x"));
    editor.SaveTemplate();
    QVERIFY(std::filesystem::exists(f.Folder() + ".ini"));
    QVERIFY(!editor.Modified());
}

void TemplateEditorTest::saveWithAnEmptyListWritesDotIni() {
    EditorFixture f({});
    QCOMPARE(f.List()->count(), 0);
    f.Ext()->setText(QStringLiteral("js"));
    QVERIFY(f.Button("saveButton")->isEnabled());
    QTest::mouseClick(f.Button("saveButton"), Qt::LeftButton);
    ScriptTemplate saved;
    QVERIFY(LoadTemplateFile(f.Folder() + ".ini", saved));
    QCOMPARE(saved.FileExt, std::string("js"));
    QVERIFY(!f.Button("saveButton")->isEnabled());
}

void TemplateEditorTest::saveCreatesTheMissingFolder() {
    EditorFixture f({"Alpha"});
    std::filesystem::remove_all(f.Folder());
    f.Ext()->setText(QStringLiteral("pl"));
    f.Editor->SaveTemplate();
    QVERIFY(std::filesystem::exists(f.Folder() + "Alpha.ini"));
    QVERIFY(f.Prompts.Errors.empty());
}

void TemplateEditorTest::saveAsAListedNameAppendsASecondEntry() {
    EditorFixture f({"Alpha", "Beta"});
    f.Dialogs.Answers.push_back({true, {f.Folder() + "Alpha.ini"}, 0});
    f.Dialogs.Answers.push_back({true, {f.Folder() + "plain"}, 0});
    f.Editor->SaveTemplateAs();
    const FileDialogRequest& request = f.Dialogs.Requests.at(0);
    QCOMPARE(request.Filter, std::string("Script Template|*.ini"));
    QCOMPARE(request.StartFolder, f.Folder());
    QCOMPARE(request.FileName, std::string("Alpha"));
    QVERIFY(request.ConfirmOverwrite);
    QCOMPARE(f.Templates.TemplateNames, (std::vector<std::string>{"Alpha", "Beta", "Alpha"}));
    QCOMPARE(f.Templates.CurrentTemplateIndex, 2);
    // A name typed without an extension is written as it stands.
    f.Editor->SaveTemplateAs();
    QVERIFY(std::filesystem::exists(f.Folder() + "plain"));
    QCOMPARE(f.List()->currentText(), QStringLiteral("plain"));
}

void TemplateEditorTest::deleteFirstLoadsTheNewFirst() {
    EditorFixture f({"Alpha", "Beta", "Gamma"});
    f.Prompts.Answers = {QuestionAnswer::Ok};
    f.Editor->DeleteTemplate();
    QCOMPARE(f.Prompts.Questions,
             std::vector<std::string>{"Are you sure you want to send \"Alpha.ini\" to the "
                                      "Recycle Bin?"});
    QCOMPARE(f.Desktop.Trashed, std::vector<std::string>{f.Folder() + "Alpha.ini"});
    QCOMPARE(f.Templates.TemplateNames, (std::vector<std::string>{"Beta", "Gamma"}));
    QCOMPARE(f.List()->currentText(), QStringLiteral("Beta"));
    QCOMPARE(f.Ext()->text(), QStringLiteral("Beta"));
    QCOMPARE(f.Templates.RememberedTemplateName, std::string("Beta"));
}

void TemplateEditorTest::deleteOnlyEntryKeepsTheFields() {
    EditorFixture f({"Alpha"});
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
    f.Editor->show();
    QVERIFY(QTest::qWaitForWindowActive(f.Editor.get()));
    auto* addToFile = Find<QCheckBox>(*f.Editor, "addToFileCheck");
    const bool was = addToFile->isChecked();
    addToFile->setFocus();
    QTest::keyClick(addToFile, Qt::Key_Return);
    QCOMPARE(addToFile->isChecked(), !was);
    QVERIFY(f.Editor->Modified());
    f.Prompts.Answers = {QuestionAnswer::Cancel};
    QTest::keyClick(f.Button("exitButton"), Qt::Key_Return);
    QCOMPARE(f.Prompts.Questions.size(), std::size_t(1));
    QVERIFY(f.Editor->isVisible());
}

void TemplateEditorTest::tabRingHasTwentyFourControlsAndSkipsDisabledSave() {
    EditorFixture f({"Alpha"});
    f.Editor->show();
    QVERIFY(QTest::qWaitForWindowActive(f.Editor.get()));
    f.List()->setFocus();
    QStringList order;
    for (int i = 0; i < 23; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        order << QApplication::focusWidget()->objectName();
    }
    const QStringList expected = {
        "fileExtBox",     "stringBeforeBox", "stringAfterBox", "beforeCommentBox",
        "addToFileCheck", "addToBlockCheck", "addTopBox",      "addBottomBox",
        "find1Box",       "find2Box",        "find3Box",       "find4Box",
        "find5Box",       "repl1Box",        "repl2Box",       "repl3Box",
        "repl4Box",       "repl5Box",        "newButton",      "saveAsButton",
        "deleteButton",   "exitButton",      "templateList"};
    QCOMPARE(order, expected);
    QVERIFY(!f.Editor->Modified());
    // Shift alone goes back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("exitButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("deleteButton"));
}

void TemplateEditorTest::upAndDownWrapInTheList() {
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
    EditorFixture f({"Alpha", "Beta"});
    f.Texts.SetText(static_cast<int>(TextKey::SaveChangesQuestion), "Speichern");
    f.Ext()->setText(QStringLiteral("edited"));
    f.Editor->ExitEditor();
    QCOMPARE(f.Prompts.Questions, std::vector<std::string>{"Speichern \"Alpha.ini\"?"});
}

void TemplateEditorTest::closeBoxAsksYesNoAfterTheRefresh() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    const std::string first = window.TemplateList().TemplateNames.front();
    fixture.Prompts.Answers = {QuestionAnswer::Yes};
    QTimer::singleShot(0, [&fixture] {
        auto* editor = qobject_cast<TemplateEditorDialog*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        Find<QLineEdit>(*editor, "fileExtBox")->setText(QStringLiteral("closed"));
        editor->close();
        QVERIFY(fixture.Prompts.Questions.empty());
    });
    window.RunTemplatesEditor();
    QCOMPARE(fixture.Prompts.QuestionForms, std::vector<QuestionButtons>{QuestionButtons::YesNo});
    ScriptTemplate saved;
    QVERIFY(LoadTemplateFile(window.TemplatesFolder() + first + ".ini", saved));
    QCOMPARE(saved.FileExt, std::string("closed"));
    // Written after the window took up its template again.
    QVERIFY(window.Script().FileExt != "closed");
}

void TemplateEditorTest::failedWriteIsReported() {
    EditorFixture f({"Alpha"});
    std::filesystem::create_directories(f.Folder() + "Alpha.ini.d");
    f.Dialogs.Answers.push_back({true, {f.Folder() + "Alpha.ini.d"}, 0});
    f.Ext()->setText(QStringLiteral("x"));
    f.Editor->SaveTemplateAs();
    QCOMPARE(f.Prompts.Errors.size(), std::size_t(1));
    QVERIFY(Contains(f.Prompts.Errors[0], "could not be written"));
    QVERIFY(f.Editor->Modified());
}

QTEST_MAIN(TemplateEditorTest)
#include "TemplateEditorTest.moc"
