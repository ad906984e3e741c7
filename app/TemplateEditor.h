#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/MessageSink.h"
#include "core/ScriptTemplate.h"
#include "core/TemplateCheck.h"
#include "core/TemplateList.h"
#include "core/UiStrings.h"

namespace velorith {

// The answer to "Save changes?", as the editor reads Yes, No and Cancel.
enum class SaveChangesAnswer { Save, Discard, Stay };

// What the "Script Templates Editor" does on screen: ui/TemplateEditorDialog implements it
// with its widgets, the tests record the calls. The template list only mirrors TemplateNames.
class TemplateEditorView : public ErrorMessageSink {
  public:
    // The template list. Filling and selecting by the program is not a pick by the user.
    virtual void ShowEntries(const std::vector<std::string>& names) = 0;
    virtual void AppendEntry(const std::string& name) = 0;
    virtual void RemoveEntry(int index) = 0;
    // The entry the list shows as selected (-1: none): a pick moves it before the editor
    // hears of it, so it may differ from CurrentTemplateIndex meanwhile.
    virtual int SelectedEntry() const = 0;
    virtual void SelectEntry(int index) = 0;

    // The fields as they stand (TestLeaveOut has no field), and filling them: not an edit.
    virtual ScriptTemplate ShownFields() const = 0;
    virtual void ShowFields(const ScriptTemplate& fields) = 0;
    // Save is enabled exactly while there are changes to save.
    virtual void SetSaveEnabled(bool enabled) = 0;

    // A message box with an information icon.
    virtual void ShowNotice(const std::string& text) = 0;
    // The Yes/No/Cancel question about unsaved changes.
    virtual SaveChangesAnswer AskSaveChanges(const std::string& question) = 0;
    // A Yes/No warning: true for Yes.
    virtual bool AskYesNo(const std::string& question) = 0;
    // An OK/Cancel warning: true for OK.
    virtual bool AskOkCancel(const std::string& question) = 0;
    // The name box for a new template, starting with typed (empty the first time); false when
    // cancelled, else typed holds the text as entered.
    virtual bool AskNewTemplateName(std::string& typed) = 0;
    // The save dialog over folder proposing name; the chosen path, nothing when cancelled.
    virtual std::optional<std::string> AskSavePath(const std::string& folder,
                                                   const std::string& name) = 0;
    // Moves a file to the desktop's trash; false when it could not.
    virtual bool MoveToTrash(const std::string& path) = 0;

    // A check starts: Test is disabled and, when withBox, the "Testing" box shown.
    virtual void ShowTestRunning(bool withBox) = 0;
    // Handles the window's events while the test command runs.
    virtual void PumpEvents() = 0;
    // The check is over: the "Testing" box goes away.
    virtual void HideTestRunning() = 0;
    // Test is enabled again and the result shown.
    virtual void ShowTestResult(const TemplateCheckResult& result) = 0;
};

// The template editor's logic: it creates, edits, saves, saves under another name, deletes and
// checks template files, working directly on the window's template list, so what it leaves
// current is what the window takes up afterwards. Folder, list, texts and view outlive it.
class TemplateEditor {
  public:
    // templatesFolder ends with "/"; it need not exist until something is saved.
    TemplateEditor(std::string templatesFolder, TemplateListState& templates,
                   const UiStrings& texts, TemplateEditorView& view);

    // Opening: a clean state, the list, and the current template's file in the fields.
    void Open();

    // Where the pristine shipped templates are kept; empty when there are none to restore.
    void SetShippedTemplatesFolder(std::string folder) { shippedFolder_ = std::move(folder); }

    bool Modified() const { return modified_; }
    // The user changed a field.
    void FieldsEdited() { SetModified(true); }
    // Whatever filled the fields so far counts as no change (the editor is shown).
    void ClearModified() { SetModified(false); }
    // The fields as a template, TestLeaveOut kept as read for the entry.
    ScriptTemplate Fields() const;

    // The buttons' actions.
    void NewTemplate();
    void SaveTemplate();
    void SaveTemplateAs();
    void DeleteTemplate();
    void RestoreTemplates();
    // Checks the template as it stands in the fields, saved or not, and shows the result.
    void TestTemplate();
    bool Testing() const { return testing_; }
    // Cancel in the "Testing" box: the running check ends.
    void StopTest() { stopTest_ = true; }
    // The user picked the entry at index in the template list.
    void SwitchTemplate(int index);
    // Up (up = true) or Down in the template list: the neighbouring entry, wrapping at both
    // ends, is picked; with fewer than two entries nothing happens.
    void StepEntry(bool up);

    // Exit: true when the editor may close (no check running, the changes saved or dropped).
    bool ConfirmExit();
    // Escape and the title bar's close button: a running check is stopped and the editor
    // stays; otherwise as Exit.
    bool ConfirmClose();

  private:
    void SetFields(const ScriptTemplate& fields);
    void ClearTextFields();
    void SetModified(bool modified);
    int EntryCount() const { return static_cast<int>(templates_.TemplateNames.size()); }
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
    TemplateEditorView& view_;
    bool modified_ = false;
    // Not shown in a field: kept as read for the entry, so that saving writes it back.
    std::string testLeaveOut_;
    bool testing_ = false;
    bool stopTest_ = false;
};

}  // namespace velorith
