#include "app/TemplateEditor.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "config/KeyLines.h"
#include "core/AsciiText.h"
#include "core/ConversionHost.h"
#include "core/FileQueries.h"
#include "core/PathParts.h"
#include "core/TemplateFile.h"
#include "core/Utf8Path.h"

namespace velorith {

namespace {

// The check's pump: the window's events are handled while the test command runs, and the
// "Testing" box's Cancel (or Escape) sets the flag it tests.
class TestHost : public ConversionHost {
  public:
    TestHost(TemplateEditorView& view, const bool& stop) : view_(view), stop_(stop) {}
    void ProcessPendingEvents() override { view_.PumpEvents(); }
    bool StopRequested() const override { return stop_; }
    ProgressTarget* Progress() override { return nullptr; }

  private:
    TemplateEditorView& view_;
    const bool& stop_;
};

}  // namespace

TemplateEditor::TemplateEditor(std::string templatesFolder, TemplateListState& templates,
                               const UiStrings& texts, TemplateEditorView& view)
    : folder_(std::move(templatesFolder)), templates_(templates), texts_(texts), view_(view) {}

void TemplateEditor::Open() {
    SetModified(false);
    view_.ShowEntries(templates_.TemplateNames);
    view_.SelectEntry(templates_.CurrentTemplateIndex);
    if (EntryCount() > 0)
        ReadEntry(templates_.CurrentTemplateIndex);
}

ScriptTemplate TemplateEditor::Fields() const {
    ScriptTemplate fields = view_.ShownFields();
    fields.TestLeaveOut = testLeaveOut_;
    return fields;
}

void TemplateEditor::SetFields(const ScriptTemplate& fields) {
    testLeaveOut_ = fields.TestLeaveOut;
    view_.ShowFields(fields);
}

void TemplateEditor::ClearTextFields() {
    // The sixteen text fields; the check boxes keep their state.
    const ScriptTemplate shown = view_.ShownFields();
    ScriptTemplate empty;
    empty.AddToFile = shown.AddToFile;
    empty.AddToBlock = shown.AddToBlock;
    SetFields(empty);
}

void TemplateEditor::SetModified(bool modified) {
    modified_ = modified;
    view_.SetSaveEnabled(modified);
}

std::string TemplateEditor::EntryFileName(int index) const {
    return index >= 0 && index < EntryCount()
               ? templates_.TemplateNames[static_cast<std::size_t>(index)] + ".ini"
               : std::string(".ini");
}

std::string TemplateEditor::EntryPath(int index) const {
    // A listed file keeps the name it was found under ("Perl.INI" on a case-sensitive disk).
    if (index >= 0 && index < EntryCount() &&
        templates_.TemplateFileNames.size() == templates_.TemplateNames.size())
        return folder_ + templates_.TemplateFileNames[static_cast<std::size_t>(index)];
    return folder_ + EntryFileName(index);
}

bool TemplateEditor::ReadEntry(int index) {
    ScriptTemplate fields = Fields();
    const EditorReadResult result = ReadTemplateIntoEditor(EntryPath(index), fields, texts_, view_);
    if (result != EditorReadResult::Read)
        return false;
    SetFields(fields);
    SetModified(false);
    return true;
}

bool TemplateEditor::EnsureTemplatesFolder() {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder_), error);
    return !error;
}

bool TemplateEditor::WriteFields(const std::string& path) {
    const ScriptTemplate fields = Fields();
    // Written, it would be a template the reader refuses.
    if (!IsUsableFileExt(fields.FileExt)) {
        view_.ShowErrorMessage(texts_.Text(TextKey::TemplateExtensionUnusable));
        return false;
    }
    // The file has no way to write them as they are: the user must know before saving.
    if ((HoldsLineBreakCodes(fields.AddTop) || HoldsLineBreakCodes(fields.AddBottom)) &&
        !view_.AskYesNo(texts_.Text(TextKey::LineBreakCodesInFrame)))
        return false;
    EnsureTemplatesFolder();
    if (!SaveTemplateFile(path, fields)) {
        view_.ShowErrorMessage(PutNameInText(texts_.Text(TextKey::TemplateNotWritten), path,
                                             NameWithoutPlaceholder::After));
        return false;
    }
    SetModified(false);
    return true;
}

bool TemplateEditor::AskSaveChanges() {
    const int current = templates_.CurrentTemplateIndex;
    const std::string question =
        PutNameInText(texts_.Text(TextKey::SaveChangesQuestion), EntryFileName(current),
                      NameWithoutPlaceholder::QuotedQuestion);
    switch (view_.AskSaveChanges(question)) {
        case SaveChangesAnswer::Save:
            // With no entry there is no name to write to: ask for one.
            if (current < 0 || current >= EntryCount()) {
                SaveTemplateAs();
                return !modified_;
            }
            // A failed write is reported and keeps the changes: going on would lose them.
            return WriteFields(EntryPath(current));
        case SaveChangesAnswer::Discard:
            SetModified(false);
            return true;
        case SaveChangesAnswer::Stay:
            break;
    }
    SetModified(true);
    return false;
}

void TemplateEditor::MakeCurrent(int index) {
    view_.SelectEntry(index);
    templates_.CurrentTemplateIndex = index;
    templates_.RememberedTemplateName =
        index >= 0 && index < EntryCount()
            ? templates_.TemplateNames[static_cast<std::size_t>(index)]
            : std::string();
}

void TemplateEditor::AppendEntry(const std::string& name, const std::string& fileName) {
    view_.AppendEntry(name);
    // The file names stay parallel to the names only while they were so at opening.
    if (templates_.TemplateFileNames.size() == templates_.TemplateNames.size())
        templates_.TemplateFileNames.push_back(fileName);
    templates_.TemplateNames.push_back(name);
}

int TemplateEditor::FindEntryForFile(const std::string& path) const {
    for (int i = 0; i < EntryCount(); ++i) {
        const std::string entry = EntryPath(i);
        std::error_code error;
        if (entry == path ||
            std::filesystem::equivalent(PathFromUtf8(entry), PathFromUtf8(path), error))
            return i;
    }
    return -1;
}

void TemplateEditor::RelistTemplates() {
    const int current = view_.SelectedEntry();
    const std::string currentName =
        current >= 0 ? templates_.TemplateNames[static_cast<std::size_t>(current)] : "";
    std::vector<std::string> files;
    std::vector<std::string> names = ListTemplateFiles(folder_, &files);
    // Entries not saved yet have no file to be listed from.
    const bool parallel = templates_.TemplateFileNames.size() == templates_.TemplateNames.size();
    for (std::size_t i = 0; i < templates_.TemplateNames.size(); ++i) {
        const std::string& name = templates_.TemplateNames[i];
        if (std::find(names.begin(), names.end(), name) != names.end())
            continue;
        names.push_back(name);
        files.push_back(parallel ? templates_.TemplateFileNames[i] : name + ".ini");
    }
    templates_.TemplateNames = std::move(names);
    templates_.TemplateFileNames = std::move(files);
    view_.ShowEntries(templates_.TemplateNames);
    const auto& listed = templates_.TemplateNames;
    if (current >= 0) {
        const auto it = std::find(listed.begin(), listed.end(), currentName);
        MakeCurrent(it != listed.end() ? static_cast<int>(it - listed.begin()) : -1);
    } else if (!modified_ && !listed.empty() && ReadEntry(0)) {
        MakeCurrent(0);
    } else {
        // Fields typed with no entry stay nameless rather than taking a restored one's name.
        MakeCurrent(-1);
    }
}

void TemplateEditor::RemoveEntry(int index) {
    view_.RemoveEntry(index);
    if (templates_.TemplateFileNames.size() == templates_.TemplateNames.size())
        templates_.TemplateFileNames.erase(templates_.TemplateFileNames.begin() + index);
    if (index < EntryCount())
        templates_.TemplateNames.erase(templates_.TemplateNames.begin() + index);
}

void TemplateEditor::SwitchTemplate(int index) {
    const int current = templates_.CurrentTemplateIndex;
    // Picking the entry already current is no change.
    if (index == current)
        return;
    if (modified_ && !AskSaveChanges()) {
        view_.SelectEntry(current);
        return;
    }
    if (ReadEntry(index))
        MakeCurrent(index);
    else
        view_.SelectEntry(current);
}

void TemplateEditor::StepEntry(bool up) {
    const int count = EntryCount();
    if (count < 2)
        return;
    const int at = view_.SelectedEntry();
    int next = up ? at - 1 : at + 1;
    if (at < 0 || next < 0)
        next = up ? count - 1 : 0;
    else if (next >= count)
        next = 0;
    view_.SelectEntry(next);
    SwitchTemplate(next);
}

void TemplateEditor::NewTemplate() {
    if (modified_)
        AskSaveChanges();  // Cancel does not stop New
    std::string typed;
    std::string name;
    // A name that cannot be used, or that is taken, is refused and asked again.
    for (;;) {
        if (!view_.AskNewTemplateName(typed))
            return;
        name = std::string(TrimControl(typed));
        const auto& listed = templates_.TemplateNames;
        const bool taken = std::find(listed.begin(), listed.end(), name) != listed.end();
        // Tested on the disk, so that a case-insensitive file system catches "php" for "PHP".
        if (!IsUsableTemplateName(name))
            view_.ShowErrorMessage(texts_.Text(TextKey::TemplateNameUnusable));
        else if (taken || IsExistingEntry(folder_ + name + ".ini"))
            view_.ShowErrorMessage(PutNameInText(texts_.Text(TextKey::TemplateNameTaken), name,
                                                 NameWithoutPlaceholder::Before));
        else
            break;
    }
    ClearTextFields();
    AppendEntry(name, name + ".ini");
    MakeCurrent(EntryCount() - 1);
    SetModified(true);
}

void TemplateEditor::SaveTemplate() {
    const int selected = view_.SelectedEntry();
    // With no entry there is no name: ".ini" alone would be a nameless template.
    if (selected < 0) {
        SaveTemplateAs();
        return;
    }
    // The file the entry was listed from: "Perl.INI" is not replaced by a second "Perl.ini".
    WriteFields(EntryPath(selected));
}

void TemplateEditor::SaveTemplateAs() {
    EnsureTemplatesFolder();
    const int selected = view_.SelectedEntry();
    const std::string proposed = selected >= 0 && selected < EntryCount()
                                     ? templates_.TemplateNames[static_cast<std::size_t>(selected)]
                                     : std::string();
    const std::optional<std::string> answer = view_.AskSavePath(folder_, proposed);
    if (!answer)
        return;
    const std::string& chosen = *answer;
    // Only files in the templates folder are listed; one saved elsewhere would be lost to it.
    std::error_code error;
    if (!std::filesystem::equivalent(PathFromUtf8(std::string(FolderPart(chosen))),
                                     PathFromUtf8(folder_), error)) {
        view_.ShowErrorMessage(PutNameInText(texts_.Text(TextKey::TemplateOutsideFolder), folder_,
                                             NameWithoutPlaceholder::After));
        return;
    }
    std::string fileName(FileNamePart(chosen));
    if (LowerAsciiText(ExtensionPart(fileName)) != ".ini")
        fileName += ".ini";
    const std::string name(BaseNamePart(fileName));
    if (!IsUsableTemplateName(name)) {
        view_.ShowErrorMessage(texts_.Text(TextKey::TemplateNameUnusable));
        return;
    }
    const std::string path = folder_ + fileName;
    // The replaced file is swapped atomically for the new one, but only when the user says so.
    if (IsExistingEntry(path) &&
        !view_.AskYesNo(PutNameInText(texts_.Text(TextKey::TargetExistsMessage), path,
                                      NameWithoutPlaceholder::Before)))
        return;
    if (!WriteFields(path))
        return;
    // A name already listed (or the same file under another letter case) keeps its one entry.
    int index = FindEntryForFile(path);
    if (index < 0) {
        AppendEntry(name, fileName);
        index = EntryCount() - 1;
    }
    MakeCurrent(index);
}

void TemplateEditor::DeleteTemplate() {
    const int index = view_.SelectedEntry();
    const std::string path = EntryPath(index);
    // Windows calls the place the Recycle Bin, the Linux desktops the Trash.
#ifdef _WIN32
    constexpr TextKey kTrashQuestion = TextKey::RecycleBinQuestion;
#else
    constexpr TextKey kTrashQuestion = TextKey::TrashQuestion;
#endif
    if (!view_.AskOkCancel(PutNameInText(texts_.Text(kTrashQuestion), EntryFileName(index),
                                         NameWithoutPlaceholder::Before)))
        return;
    // A file that could not be moved is not reported; the entry goes all the same.
    if (IsExistingFile(path))
        view_.MoveToTrash(path);
    if (index < 0)
        return;
    RemoveEntry(index);
    if (EntryCount() == 0) {
        MakeCurrent(-1);
        return;
    }
    const int next = index > 0 ? index - 1 : 0;
    MakeCurrent(next);
    ReadEntry(next);
}

bool TemplateEditor::ConfirmExit() {
    if (testing_)
        return false;
    return !modified_ || AskSaveChanges();
}

bool TemplateEditor::ConfirmClose() {
    // Closing while a check runs stops the check; the editor stays.
    if (testing_) {
        stopTest_ = true;
        return false;
    }
    return !modified_ || AskSaveChanges();
}

void TemplateEditor::TestTemplate() {
    if (testing_)
        return;
    const ScriptTemplate fields = Fields();
    testing_ = true;
    stopTest_ = false;
    // The editor cannot be used while the command runs; the box's Cancel and Escape stop it.
    view_.ShowTestRunning(!fields.TestCommand.empty());
    TestHost host(view_, stopTest_);
    TemplateCheckOptions options;
    options.Host = &host;
    const TemplateCheckResult result = CheckTemplate(fields, options);
    view_.HideTestRunning();
    testing_ = false;
    view_.ShowTestResult(result);
}

void TemplateEditor::RestoreTemplates() {
    if (shippedFolder_.empty())
        return;
    const RestoredTemplates result =
        RestoreShippedTemplates(shippedFolder_, folder_, templates_.TemplateNames);
    for (const std::string& failed : result.Failed)
        view_.ShowErrorMessage(PutNameInText(texts_.Text(TextKey::ShippedTemplateNotRestored),
                                             failed, NameWithoutPlaceholder::After));
    if (result.Restored == 0) {
        if (result.Failed.empty())
            view_.ShowNotice(texts_.Text(TextKey::NoShippedTemplateMissing));
        return;
    }
    RelistTemplates();
    view_.ShowNotice(PutNameInText(texts_.Text(TextKey::ShippedTemplatesRestored),
                                   std::to_string(result.Restored), NameWithoutPlaceholder::After));
}

}  // namespace velorith
