#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TemplateEditor.h"
#include "core/ScriptTemplate.h"
#include "core/TemplateList.h"
#include "core/UiStrings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;

namespace velorith {

class DialogFocusRing;
class FileDialogs;
class Platform;
class TemplateTestResults;
class WindowPrompts;

// The modal "Script Templates Editor": the widgets of TemplateEditor, which creates, edits,
// saves, saves under another name and deletes template files on the window's template list.
class TemplateEditorDialog : public QDialog, private TemplateEditorView {
    Q_OBJECT
  public:
    struct Services {
        WindowPrompts& Prompts;
        FileDialogs& Dialogs;
        Platform& Desktop;
    };

    // templatesFolder ends with "/"; it need not exist until something is saved.
    TemplateEditorDialog(std::string templatesFolder, TemplateListState& templates,
                         const UiStrings& texts, Services services, QWidget* parent = nullptr);

    // Where the pristine shipped templates are kept, for "Restore shipped templates"; empty
    // (the default) hides the button: the portable layout has no second copy of them.
    void SetShippedTemplatesFolder(std::string folder);
    // Where Test shows its result; by default a TemplateTestDialog over the editor.
    void SetTestResults(TemplateTestResults& results) { results_ = &results; }
    ~TemplateEditorDialog() override;

    bool Modified() const { return editor_.Modified(); }
    // The fields as a template, and filling them, for the writer and the reader.
    ScriptTemplate Fields() const { return editor_.Fields(); }

    // The buttons' actions.
    void NewTemplate() { editor_.NewTemplate(); }
    void SaveTemplate() { editor_.SaveTemplate(); }
    void SaveTemplateAs() { editor_.SaveTemplateAs(); }
    void DeleteTemplate() { editor_.DeleteTemplate(); }
    void ExitEditor();
    void RestoreTemplates() { editor_.RestoreTemplates(); }
    // Checks the template as it stands in the fields, saved or not, and shows the result. The
    // window's events are handled meanwhile; Escape or Cancel in the "Testing" box stops it.
    void TestTemplate() { editor_.TestTemplate(); }
    bool Testing() const { return editor_.Testing(); }
    // The user picked the entry at index in the template list.
    void SwitchTemplate(int index) { editor_.SwitchTemplate(index); }

    // Escape and the title bar's close button ask about unsaved changes first, as Exit does.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void ApplyTexts();
    void OnEdited();

    // TemplateEditorView.
    void ShowEntries(const std::vector<std::string>& names) override;
    void AppendEntry(const std::string& name) override;
    void RemoveEntry(int index) override;
    int SelectedEntry() const override;
    void SelectEntry(int index) override;
    ScriptTemplate ShownFields() const override;
    void ShowFields(const ScriptTemplate& fields) override;
    void SetSaveEnabled(bool enabled) override;
    void ShowErrorMessage(const std::string& text) override;
    void ShowNotice(const std::string& text) override;
    SaveChangesAnswer AskSaveChanges(const std::string& question) override;
    bool AskYesNo(const std::string& question) override;
    bool AskOkCancel(const std::string& question) override;
    bool AskNewTemplateName(std::string& typed) override;
    std::optional<std::string> AskSavePath(const std::string& folder,
                                           const std::string& name) override;
    bool MoveToTrash(const std::string& path) override;
    void ShowTestRunning(bool withBox) override;
    void PumpEvents() override;
    void HideTestRunning() override;
    void ShowTestResult(const TemplateCheckResult& result) override;

    const UiStrings& texts_;
    Services services_;
    TemplateEditor editor_;
    bool filling_ = false;  // the program fills the fields: not an edit
    std::unique_ptr<TemplateTestResults> ownResults_;
    TemplateTestResults* results_ = nullptr;
    // The "Testing" box while a check runs.
    std::unique_ptr<QProgressDialog> progress_;

    QComboBox* list_ = nullptr;

    QLabel* listLabel_ = nullptr;
    QLineEdit* fileExt_ = nullptr;
    QLineEdit* testCommand_ = nullptr;
    QLineEdit* stringBefore_ = nullptr;
    QLineEdit* stringAfter_ = nullptr;
    QLineEdit* beforeComment_ = nullptr;
    QCheckBox* addToFile_ = nullptr;
    QCheckBox* addToBlock_ = nullptr;
    QPlainTextEdit* addTop_ = nullptr;
    QPlainTextEdit* addBottom_ = nullptr;
    std::array<QLineEdit*, ScriptTemplate::kPairCount> find_{};
    std::array<QLineEdit*, ScriptTemplate::kPairCount> repl_{};
    QPushButton* new_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* saveAs_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* exit_ = nullptr;
    QLabel* fileExtLabel_ = nullptr;
    QLabel* testCommandLabel_ = nullptr;
    QLabel* findLabel_ = nullptr;
    QLabel* replLabel_ = nullptr;
    QLabel* addTopLabel_ = nullptr;
    QLabel* addBottomLabel_ = nullptr;
    std::array<QLabel*, 3> formatLabels_{};
    std::array<QGroupBox*, 3> groups_{};
    DialogFocusRing* ring_ = nullptr;
};

}  // namespace velorith
