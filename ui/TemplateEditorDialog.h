#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <string>

#include "core/ScriptTemplate.h"
#include "core/TemplateList.h"
#include "core/UiStrings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velorith {

class DialogFocusRing;
class FileDialogs;
class Platform;
class TemplateTestResults;
class WindowPrompts;

// The modal "Script Templates Editor": creates, edits, saves, saves under another name and
// deletes template files. It works directly on the window's template list, so what it leaves
// current is what the window takes up afterwards.
class TemplateEditorDialog : public QDialog {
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

    bool Modified() const { return modified_; }
    // The fields as a template, and filling them, for the writer and the reader.
    ScriptTemplate Fields() const;

    // The buttons' actions.
    void NewTemplate();
    void SaveTemplate();
    void SaveTemplateAs();
    void DeleteTemplate();
    void ExitEditor();
    void RestoreTemplates();
    // Checks the template as it stands in the fields, saved or not, and shows the result. The
    // window's events are handled meanwhile; Escape or Cancel in the "Testing" box stops it.
    void TestTemplate();
    bool Testing() const { return testing_; }
    // The user picked the entry at index in the template list.
    void SwitchTemplate(int index);

    // Escape and the title bar's close button ask about unsaved changes first, as Exit does.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void ApplyTexts();
    void SetFields(const ScriptTemplate& fields);
    void ClearTextFields();
    void SetModified(bool modified);
    void OnEdited();
    // The file of an entry, and its name as the questions show it.
    std::string EntryPath(int index) const;
    std::string EntryFileName(int index) const;
    // Reads the entry's file into the fields; true on success.
    bool ReadEntry(int index);
    // Writes the fields to path; a failure is reported and leaves the changes marked.
    bool WriteFields(const std::string& path);
    bool EnsureTemplatesFolder();
    // The Yes/No/Cancel question for the current template: false means stay.
    bool AskSaveChanges();
    void MakeCurrent(int index);
    void AppendEntry(const std::string& name, const std::string& fileName);
    // The entry whose file is path (the same file on the disk, or the same path for an entry
    // not saved yet); -1 when none.
    int FindEntryForFile(const std::string& path) const;
    // Lists the folder again, keeping entries not saved yet and the current one.
    void RelistTemplates();
    void RemoveEntry(int index);

    std::string folder_;
    std::string shippedFolder_;
    TemplateListState& templates_;
    const UiStrings& texts_;
    Services services_;
    bool modified_ = false;
    bool filling_ = false;  // the program fills the fields: not an edit
    // Not shown in a field: kept as read for the entry, so that saving writes it back.
    std::string testLeaveOut_;
    bool testing_ = false;
    bool stopTest_ = false;
    std::unique_ptr<TemplateTestResults> ownResults_;
    TemplateTestResults* results_ = nullptr;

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
