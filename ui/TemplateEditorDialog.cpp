#include "ui/TemplateEditorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "config/KeyLines.h"
#include "core/AsciiText.h"
#include "core/FileQueries.h"
#include "core/PathParts.h"
#include "core/TemplateCheck.h"
#include "core/TemplateFile.h"
#include "core/Utf8Path.h"
#include "ui/DialogFocusRing.h"
#include "ui/FileDialogs.h"
#include "ui/Platform.h"
#include "ui/QtText.h"
#include "ui/TemplateTestDialog.h"
#include "ui/WindowPrompts.h"

namespace velorith {

namespace {

// The multi-line boxes show line breaks as Qt does; the file keeps the CR LF of the original.
QString ToBoxText(const std::string& text) {
    QString shown = ToQString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

std::string FromBoxText(const QPlainTextEdit* box) {
    QString text = box->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return ToStdString(text);
}

// The check's pump: the window's events are handled while the test command runs, and the
// "Testing" box's Cancel (or Escape) sets the flag it tests.
class TestHost : public ConversionHost {
  public:
    explicit TestHost(const bool& stop) : stop_(stop) {}
    void ProcessPendingEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    bool StopRequested() const override { return stop_; }
    ProgressTarget* Progress() override { return nullptr; }

  private:
    const bool& stop_;
};

}  // namespace

TemplateEditorDialog::~TemplateEditorDialog() = default;

TemplateEditorDialog::TemplateEditorDialog(std::string templatesFolder,
                                           TemplateListState& templates, const UiStrings& texts,
                                           Services services, QWidget* parent)
    : QDialog(parent),
      folder_(std::move(templatesFolder)),
      templates_(templates),
      texts_(texts),
      services_(services),
      ownResults_(std::make_unique<DialogTestResults>(texts, this)),
      results_(ownResults_.get()) {
    setObjectName(QStringLiteral("templateEditorDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    BuildControls();
    ApplyTexts();

    // Opening: a clean state, the list, and the current template's file.
    SetModified(false);
    filling_ = true;
    for (const std::string& name : templates_.TemplateNames)
        list_->addItem(ToQString(name));
    list_->setCurrentIndex(templates_.CurrentTemplateIndex);
    filling_ = false;
    if (list_->count() > 0)
        ReadEntry(templates_.CurrentTemplateIndex);
}

void TemplateEditorDialog::BuildControls() {
    auto lineEdit = [this](const QString& name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        connect(edit, &QLineEdit::textChanged, this, &TemplateEditorDialog::OnEdited);
        return edit;
    };
    auto label = [this](QWidget* buddy) {
        auto* shown = new QLabel(this);
        shown->setBuddy(buddy);
        return shown;
    };
    auto multiLine = [this](const char* name) {
        auto* box = new QPlainTextEdit(this);
        box->setObjectName(QLatin1String(name));
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->setTabChangesFocus(true);
        // Two lines at the least; the room the dialog is given goes to these boxes.
        box->setMinimumHeight(2 * box->fontMetrics().lineSpacing() + 12);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(box, &QPlainTextEdit::textChanged, this, &TemplateEditorDialog::OnEdited);
        return box;
    };
    auto checkBox = [this](const char* name) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QLatin1String(name));
        // A click by mouse, or Enter through the focus ring's click, is an edit.
        connect(box, &QCheckBox::clicked, this, &TemplateEditorDialog::OnEdited);
        return box;
    };
    auto button = [this](const char* name, void (TemplateEditorDialog::*action)()) {
        auto* pushButton = new QPushButton(this);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setAutoDefault(false);
        connect(pushButton, &QPushButton::clicked, this, action);
        return pushButton;
    };

    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("templateList"));
    list_->setEditable(false);
    list_->installEventFilter(this);
    connect(list_, &QComboBox::activated, this, &TemplateEditorDialog::SwitchTemplate);

    fileExt_ = lineEdit(QStringLiteral("fileExtBox"));
    fileExtLabel_ = label(fileExt_);
    testCommand_ = lineEdit(QStringLiteral("testCommandEdit"));
    testCommandLabel_ = label(testCommand_);
    stringBefore_ = lineEdit(QStringLiteral("stringBeforeBox"));
    stringAfter_ = lineEdit(QStringLiteral("stringAfterBox"));
    beforeComment_ = lineEdit(QStringLiteral("beforeCommentBox"));
    addToFile_ = checkBox("addToFileCheck");
    addToBlock_ = checkBox("addToBlockCheck");
    addTop_ = multiLine("addTopBox");
    addBottom_ = multiLine("addBottomBox");
    for (int i = 0; i < ScriptTemplate::kPairCount; ++i) {
        find_[static_cast<std::size_t>(i)] = lineEdit(QStringLiteral("find%1Box").arg(i + 1));
        repl_[static_cast<std::size_t>(i)] = lineEdit(QStringLiteral("repl%1Box").arg(i + 1));
    }
    new_ = button("newButton", &TemplateEditorDialog::NewTemplate);
    save_ = button("saveButton", &TemplateEditorDialog::SaveTemplate);
    saveAs_ = button("saveAsButton", &TemplateEditorDialog::SaveTemplateAs);
    test_ = button("testButton", &TemplateEditorDialog::TestTemplate);
    delete_ = button("deleteButton", &TemplateEditorDialog::DeleteTemplate);
    restore_ = button("restoreTemplatesButton", &TemplateEditorDialog::RestoreTemplates);
    restore_->setVisible(false);
    exit_ = button("exitButton", &TemplateEditorDialog::ExitEditor);

    // The template list, the extension and the test command above the groups.
    // The template and its extension, then the test command below them: in one row they made
    // the editor too wide for a small screen at a large scale.
    auto* top = new QGridLayout;
    listLabel_ = label(list_);
    listLabel_->setObjectName(QStringLiteral("templateListLabel"));
    top->addWidget(listLabel_, 0, 0);
    top->addWidget(list_, 0, 1);
    top->addWidget(fileExtLabel_, 0, 2);
    top->addWidget(fileExt_, 0, 3);
    fileExt_->setMaximumWidth(80);
    top->addWidget(testCommandLabel_, 1, 0);
    top->addWidget(testCommand_, 1, 1, 1, 3);
    top->setColumnStretch(1, 1);
    testCommand_->setMinimumWidth(160);

    groups_[0] = new QGroupBox(this);
    groups_[0]->setObjectName(QStringLiteral("stringFormattingGroup"));
    auto* formatting = new QGridLayout(groups_[0]);
    QLineEdit* formatBoxes[3] = {stringBefore_, stringAfter_, beforeComment_};
    for (int i = 0; i < 3; ++i) {
        formatLabels_[static_cast<std::size_t>(i)] = label(formatBoxes[i]);
        formatting->addWidget(formatLabels_[static_cast<std::size_t>(i)], i, 0);
        formatting->addWidget(formatBoxes[i], i, 1);
    }

    groups_[1] = new QGroupBox(this);
    groups_[1]->setObjectName(QStringLiteral("identifiersGroup"));
    auto* identifiers = new QGridLayout(groups_[1]);
    addTopLabel_ = label(addTop_);
    addBottomLabel_ = label(addBottom_);
    identifiers->addWidget(addToFile_, 0, 0);
    identifiers->addWidget(addToBlock_, 0, 1);
    identifiers->addWidget(addTopLabel_, 1, 0);
    identifiers->addWidget(addBottomLabel_, 1, 1);
    identifiers->addWidget(addTop_, 2, 0);
    identifiers->addWidget(addBottom_, 2, 1);

    groups_[2] = new QGroupBox(this);
    groups_[2]->setObjectName(QStringLiteral("replaceGroup"));
    auto* replace = new QGridLayout(groups_[2]);
    findLabel_ = label(find_[0]);
    replLabel_ = label(repl_[0]);
    replace->addWidget(findLabel_, 0, 0);
    replace->addWidget(replLabel_, 1, 0);
    for (int i = 0; i < ScriptTemplate::kPairCount; ++i) {
        replace->addWidget(find_[static_cast<std::size_t>(i)], 0, i + 1);
        replace->addWidget(repl_[static_cast<std::size_t>(i)], 1, i + 1);
    }

    auto* fields = new QVBoxLayout;
    fields->addLayout(top);
    for (QGroupBox* group : groups_)
        fields->addWidget(group);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {new_, save_, saveAs_, test_, delete_, restore_, exit_})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* whole = new QHBoxLayout(this);
    whole->addLayout(fields, 1);
    whole->addLayout(buttons);
    // Resizable down to what the controls need, which leaves it room on a 1280x800 screen at
    // 150 %: the five pairs share the width, the top and bottom boxes take the height.
    whole->setSizeConstraint(QLayout::SetMinimumSize);
    for (QLineEdit* pair : find_)
        pair->setMinimumWidth(40);
    for (QLineEdit* pair : repl_)
        pair->setMinimumWidth(40);
    setSizeGripEnabled(true);

    std::vector<QWidget*> ring = {list_,        fileExt_,       testCommand_, stringBefore_,
                                  stringAfter_, beforeComment_, addToFile_,   addToBlock_,
                                  addTop_,      addBottom_};
    ring.insert(ring.end(), find_.begin(), find_.end());
    ring.insert(ring.end(), repl_.begin(), repl_.end());
    ring.insert(ring.end(), {new_, save_, saveAs_, test_, delete_, restore_, exit_});
    ring_ = new DialogFocusRing(this, std::move(ring));
}

void TemplateEditorDialog::ApplyTexts() {
    auto text = [this](TextKey key) { return ToQString(texts_.Text(key)); };
    setWindowTitle(text(TextKey::TemplatesEditor));
    fileExtLabel_->setText(text(TextKey::FileExtension));
    testCommandLabel_->setText(text(TextKey::TestCommandLabel));
    testCommand_->setAccessibleName(text(TextKey::TestCommandLabel));
    groups_[0]->setTitle(text(TextKey::StringFormatting));
    formatLabels_[0]->setText(text(TextKey::InsertBeforeString));
    formatLabels_[1]->setText(text(TextKey::InsertAfterString));
    formatLabels_[2]->setText(text(TextKey::InsertBeforeComment));
    groups_[1]->setTitle(text(TextKey::AddScriptIdentifiers));
    addTopLabel_->setText(text(TextKey::AddToTop));
    addBottomLabel_->setText(text(TextKey::AddToBottom));
    addToFile_->setText(text(TextKey::AddToFiles));
    addToBlock_->setText(text(TextKey::AddToBlocks));
    groups_[2]->setTitle(text(TextKey::Replace));
    findLabel_->setText(text(TextKey::Find));
    replLabel_->setText(text(TextKey::ReplaceWith));
    // Only the first pair has a label beside it; screen readers name the others by column.
    listLabel_->setText(text(TextKey::ScriptTemplateName));
    list_->setAccessibleName(listLabel_->text());
    for (std::size_t i = 1; i < find_.size(); ++i) {
        const QString number = QStringLiteral(" %1").arg(i + 1);
        find_[i]->setAccessibleName(findLabel_->text() + number);
        repl_[i]->setAccessibleName(replLabel_->text() + number);
    }
    new_->setText(text(TextKey::New));
    save_->setText(text(TextKey::Save));
    saveAs_->setText(text(TextKey::SaveAs));
    test_->setText(text(TextKey::TestTemplate));
    test_->setAccessibleName(text(TextKey::TestTemplate));
    delete_->setText(text(TextKey::Delete));
    exit_->setText(text(TextKey::Exit));
    restore_->setText(text(TextKey::RestoreShippedTemplates));
    restore_->setAccessibleName(text(TextKey::RestoreShippedTemplates));
}

void TemplateEditorDialog::SetShippedTemplatesFolder(std::string folder) {
    shippedFolder_ = std::move(folder);
    restore_->setVisible(!shippedFolder_.empty());
}

void TemplateEditorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SetModified(false);
}

ScriptTemplate TemplateEditorDialog::Fields() const {
    ScriptTemplate fields;
    fields.FileExt = ToStdString(fileExt_->text());
    fields.TestCommand = ToStdString(testCommand_->text());
    fields.TestLeaveOut = testLeaveOut_;
    fields.StringBefore = ToStdString(stringBefore_->text());
    fields.StringAfter = ToStdString(stringAfter_->text());
    fields.BeforeComment = ToStdString(beforeComment_->text());
    fields.AddTop = FromBoxText(addTop_);
    fields.AddBottom = FromBoxText(addBottom_);
    fields.AddToFile = addToFile_->isChecked();
    fields.AddToBlock = addToBlock_->isChecked();
    for (std::size_t i = 0; i < find_.size(); ++i) {
        fields.Find[i] = ToStdString(find_[i]->text());
        fields.Repl[i] = ToStdString(repl_[i]->text());
    }
    return fields;
}

void TemplateEditorDialog::SetFields(const ScriptTemplate& fields) {
    filling_ = true;
    fileExt_->setText(ToQString(fields.FileExt));
    testCommand_->setText(ToQString(fields.TestCommand));
    testLeaveOut_ = fields.TestLeaveOut;
    stringBefore_->setText(ToQString(fields.StringBefore));
    stringAfter_->setText(ToQString(fields.StringAfter));
    beforeComment_->setText(ToQString(fields.BeforeComment));
    addTop_->setPlainText(ToBoxText(fields.AddTop));
    addBottom_->setPlainText(ToBoxText(fields.AddBottom));
    addToFile_->setChecked(fields.AddToFile);
    addToBlock_->setChecked(fields.AddToBlock);
    for (std::size_t i = 0; i < find_.size(); ++i) {
        find_[i]->setText(ToQString(fields.Find[i]));
        repl_[i]->setText(ToQString(fields.Repl[i]));
    }
    filling_ = false;
}

void TemplateEditorDialog::ClearTextFields() {
    // The sixteen text fields; the check boxes keep their state.
    ScriptTemplate empty;
    empty.AddToFile = addToFile_->isChecked();
    empty.AddToBlock = addToBlock_->isChecked();
    SetFields(empty);
}

void TemplateEditorDialog::SetModified(bool modified) {
    modified_ = modified;
    save_->setEnabled(modified);
}

void TemplateEditorDialog::OnEdited() {
    if (!filling_)
        SetModified(true);
}

std::string TemplateEditorDialog::EntryFileName(int index) const {
    return index >= 0 && index < list_->count() ? ToStdString(list_->itemText(index)) + ".ini"
                                                : std::string(".ini");
}

std::string TemplateEditorDialog::EntryPath(int index) const {
    // A listed file keeps the name it was found under ("Perl.INI" on a case-sensitive disk).
    const auto at = static_cast<std::size_t>(index);
    if (index >= 0 && at < templates_.TemplateFileNames.size() &&
        templates_.TemplateFileNames.size() == templates_.TemplateNames.size() &&
        at < templates_.TemplateNames.size() &&
        ToQString(templates_.TemplateNames[at]) == list_->itemText(index))
        return folder_ + templates_.TemplateFileNames[at];
    return folder_ + EntryFileName(index);
}

bool TemplateEditorDialog::ReadEntry(int index) {
    ScriptTemplate fields = Fields();
    const EditorReadResult result =
        ReadTemplateIntoEditor(EntryPath(index), fields, texts_, services_.Prompts);
    if (result != EditorReadResult::Read)
        return false;
    SetFields(fields);
    SetModified(false);
    return true;
}

bool TemplateEditorDialog::EnsureTemplatesFolder() {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder_), error);
    return !error;
}

bool TemplateEditorDialog::WriteFields(const std::string& path) {
    // Written, it would be a template the reader refuses.
    if (!IsUsableFileExt(Fields().FileExt)) {
        services_.Prompts.ShowErrorMessage(texts_.Text(TextKey::TemplateExtensionUnusable));
        return false;
    }
    // The file has no way to write them as they are: the user must know before saving.
    if ((HoldsLineBreakCodes(Fields().AddTop) || HoldsLineBreakCodes(Fields().AddBottom)) &&
        services_.Prompts.AskQuestion(texts_.Text(TextKey::LineBreakCodesInFrame),
                                      QuestionButtons::YesNo) != QuestionAnswer::Yes)
        return false;
    EnsureTemplatesFolder();
    if (!SaveTemplateFile(path, Fields())) {
        services_.Prompts.ShowErrorMessage(PutNameInText(texts_.Text(TextKey::TemplateNotWritten),
                                                         path, NameWithoutPlaceholder::After));
        return false;
    }
    SetModified(false);
    return true;
}

bool TemplateEditorDialog::AskSaveChanges() {
    const int current = templates_.CurrentTemplateIndex;
    const std::string question =
        PutNameInText(texts_.Text(TextKey::SaveChangesQuestion), EntryFileName(current),
                      NameWithoutPlaceholder::QuotedQuestion);
    switch (services_.Prompts.AskQuestion(question, QuestionButtons::YesNoCancel)) {
        case QuestionAnswer::Yes:
            // With no entry there is no name to write to: ask for one.
            if (current < 0 || current >= list_->count()) {
                SaveTemplateAs();
                return !modified_;
            }
            // A failed write is reported and keeps the changes: going on would lose them.
            return WriteFields(EntryPath(current));
        case QuestionAnswer::No:
            SetModified(false);
            return true;
        default:
            SetModified(true);
            return false;
    }
}

void TemplateEditorDialog::MakeCurrent(int index) {
    list_->setCurrentIndex(index);
    templates_.CurrentTemplateIndex = index;
    templates_.RememberedTemplateName =
        index >= 0 && index < static_cast<int>(templates_.TemplateNames.size())
            ? templates_.TemplateNames[static_cast<std::size_t>(index)]
            : std::string();
}

void TemplateEditorDialog::AppendEntry(const std::string& name, const std::string& fileName) {
    list_->addItem(ToQString(name));
    // The file names stay parallel to the names only while they were so at opening.
    if (templates_.TemplateFileNames.size() == templates_.TemplateNames.size())
        templates_.TemplateFileNames.push_back(fileName);
    templates_.TemplateNames.push_back(name);
}

int TemplateEditorDialog::FindEntryForFile(const std::string& path) const {
    for (int i = 0; i < list_->count(); ++i) {
        const std::string entry = EntryPath(i);
        std::error_code error;
        if (entry == path ||
            std::filesystem::equivalent(PathFromUtf8(entry), PathFromUtf8(path), error))
            return i;
    }
    return -1;
}

void TemplateEditorDialog::RelistTemplates() {
    const int current = list_->currentIndex();
    const std::string currentName = current >= 0 ? ToStdString(list_->currentText()) : "";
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
    filling_ = true;
    list_->clear();
    for (const std::string& name : templates_.TemplateNames)
        list_->addItem(ToQString(name));
    filling_ = false;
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

void TemplateEditorDialog::RemoveEntry(int index) {
    const auto at = static_cast<std::size_t>(index);
    list_->removeItem(index);
    if (templates_.TemplateFileNames.size() == templates_.TemplateNames.size())
        templates_.TemplateFileNames.erase(templates_.TemplateFileNames.begin() + index);
    if (at < templates_.TemplateNames.size())
        templates_.TemplateNames.erase(templates_.TemplateNames.begin() + index);
}

void TemplateEditorDialog::SwitchTemplate(int index) {
    const int current = templates_.CurrentTemplateIndex;
    // Picking the entry already current is no change.
    if (index == current)
        return;
    if (modified_ && !AskSaveChanges()) {
        list_->setCurrentIndex(current);
        return;
    }
    if (ReadEntry(index))
        MakeCurrent(index);
    else
        list_->setCurrentIndex(current);
}

void TemplateEditorDialog::NewTemplate() {
    if (modified_)
        AskSaveChanges();  // Cancel does not stop New
    RenameQuestion question;
    question.Caption = texts_.Text(TextKey::NewTemplateName);
    question.RenameText = "OK";
    question.CancelText = texts_.Text(TextKey::Cancel);
    std::string typed;
    std::string name;
    // A name that cannot be used, or that is taken, is refused and asked again.
    for (;;) {
        if (!services_.Prompts.AskRenameDialog(question, typed))
            return;
        name = std::string(TrimControl(typed));
        const bool listed = list_->findText(ToQString(name)) >= 0;
        // Tested on the disk, so that a case-insensitive file system catches "php" for "PHP".
        if (!IsUsableTemplateName(name))
            services_.Prompts.ShowErrorMessage(texts_.Text(TextKey::TemplateNameUnusable));
        else if (listed || IsExistingEntry(folder_ + name + ".ini"))
            services_.Prompts.ShowErrorMessage(PutNameInText(
                texts_.Text(TextKey::TemplateNameTaken), name, NameWithoutPlaceholder::Before));
        else
            break;
        question.BaseName = typed;
    }
    ClearTextFields();
    AppendEntry(name, name + ".ini");
    MakeCurrent(list_->count() - 1);
    SetModified(true);
}

void TemplateEditorDialog::SaveTemplate() {
    // With no entry there is no name: ".ini" alone would be a nameless template.
    if (list_->currentIndex() < 0) {
        SaveTemplateAs();
        return;
    }
    // The file the entry was listed from: "Perl.INI" is not replaced by a second "Perl.ini".
    WriteFields(EntryPath(list_->currentIndex()));
}

void TemplateEditorDialog::SaveTemplateAs() {
    EnsureTemplatesFolder();
    FileDialogRequest request;
    request.Mode = FileDialogRequest::Kind::SaveFile;
    request.StartFolder = folder_;
    request.FileName = ToStdString(list_->currentText());
    request.Filter = TemplateFileFilter(texts_);
    // Asked below instead, once the name has its ".ini": the dialog would test the bare name.
    request.ConfirmOverwrite = false;
    const FileDialogAnswer answer = services_.Dialogs.ShowFileDialog(request);
    if (!answer.Accepted || answer.Paths.empty())
        return;
    const std::string& chosen = answer.Paths.front();
    // Only files in the templates folder are listed; one saved elsewhere would be lost to it.
    std::error_code error;
    if (!std::filesystem::equivalent(PathFromUtf8(std::string(FolderPart(chosen))),
                                     PathFromUtf8(folder_), error)) {
        services_.Prompts.ShowErrorMessage(PutNameInText(
            texts_.Text(TextKey::TemplateOutsideFolder), folder_, NameWithoutPlaceholder::After));
        return;
    }
    std::string fileName(FileNamePart(chosen));
    if (LowerAsciiText(ExtensionPart(fileName)) != ".ini")
        fileName += ".ini";
    const std::string name(BaseNamePart(fileName));
    if (!IsUsableTemplateName(name)) {
        services_.Prompts.ShowErrorMessage(texts_.Text(TextKey::TemplateNameUnusable));
        return;
    }
    const std::string path = folder_ + fileName;
    // The replaced file is swapped atomically for the new one, but only when the user says so.
    if (IsExistingEntry(path)) {
        const std::string question = PutNameInText(texts_.Text(TextKey::TargetExistsMessage), path,
                                                   NameWithoutPlaceholder::Before);
        if (services_.Prompts.AskQuestion(question, QuestionButtons::YesNo) != QuestionAnswer::Yes)
            return;
    }
    if (!WriteFields(path))
        return;
    // A name already listed (or the same file under another letter case) keeps its one entry.
    int index = FindEntryForFile(path);
    if (index < 0) {
        AppendEntry(name, fileName);
        index = list_->count() - 1;
    }
    MakeCurrent(index);
}

void TemplateEditorDialog::DeleteTemplate() {
    const int index = list_->currentIndex();
    const std::string path = EntryPath(index);
    // Windows calls the place the Recycle Bin, the Linux desktops the Trash.
#ifdef _WIN32
    constexpr TextKey kTrashQuestion = TextKey::RecycleBinQuestion;
#else
    constexpr TextKey kTrashQuestion = TextKey::TrashQuestion;
#endif
    const std::string question = PutNameInText(texts_.Text(kTrashQuestion), EntryFileName(index),
                                               NameWithoutPlaceholder::Before);
    if (services_.Prompts.AskQuestion(question, QuestionButtons::OkCancel) != QuestionAnswer::Ok)
        return;
    // A file that could not be moved is not reported; the entry goes all the same.
    if (IsExistingFile(path))
        services_.Desktop.MoveToTrash(path);
    if (index < 0)
        return;
    RemoveEntry(index);
    if (list_->count() == 0) {
        MakeCurrent(-1);
        return;
    }
    const int next = index > 0 ? index - 1 : 0;
    MakeCurrent(next);
    ReadEntry(next);
}

void TemplateEditorDialog::ExitEditor() {
    if (testing_)
        return;
    if (!modified_ || AskSaveChanges())
        accept();
}

void TemplateEditorDialog::reject() {
    // Closing while a check runs stops the check; the editor stays.
    if (testing_) {
        stopTest_ = true;
        return;
    }
    if (!modified_ || AskSaveChanges())
        QDialog::reject();
}

void TemplateEditorDialog::TestTemplate() {
    if (testing_)
        return;
    const ScriptTemplate fields = Fields();
    testing_ = true;
    stopTest_ = false;
    test_->setEnabled(false);
    // The editor cannot be used while the command runs; the box's Cancel and Escape stop it.
    QProgressDialog progress(this);
    progress.setObjectName(QStringLiteral("templateTestProgress"));
    progress.setWindowTitle(ToQString(texts_.Text(TextKey::TemplateTestTitle)));
    progress.setLabelText(ToQString(texts_.Text(TextKey::TestingTemplate)));
    progress.setCancelButtonText(ToQString(texts_.Text(TextKey::Cancel)));
    progress.setRange(0, 0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    connect(&progress, &QProgressDialog::canceled, this, [this] { stopTest_ = true; });
    connect(&progress, &QDialog::rejected, this, [this] { stopTest_ = true; });
    if (!fields.TestCommand.empty())
        progress.show();
    TestHost host(stopTest_);
    TemplateCheckOptions options;
    options.Host = &host;
    const TemplateCheckResult result = CheckTemplate(fields, options);
    progress.hide();
    testing_ = false;
    test_->setEnabled(true);
    results_->ShowTestResult(result);
}

void TemplateEditorDialog::RestoreTemplates() {
    if (shippedFolder_.empty())
        return;
    const RestoredTemplates result =
        RestoreShippedTemplates(shippedFolder_, folder_, templates_.TemplateNames);
    for (const std::string& failed : result.Failed)
        services_.Prompts.ShowErrorMessage(
            PutNameInText(texts_.Text(TextKey::ShippedTemplateNotRestored), failed,
                          NameWithoutPlaceholder::After));
    if (result.Restored == 0) {
        if (result.Failed.empty())
            services_.Prompts.ShowNotice(texts_.Text(TextKey::NoShippedTemplateMissing));
        return;
    }
    RelistTemplates();
    services_.Prompts.ShowNotice(PutNameInText(texts_.Text(TextKey::ShippedTemplatesRestored),
                                               std::to_string(result.Restored),
                                               NameWithoutPlaceholder::After));
}

bool TemplateEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool up = key->key() == Qt::Key_Up;
        if ((up || key->key() == Qt::Key_Down) && !(key->modifiers() & ~Qt::KeypadModifier)) {
            const int count = list_->count();
            if (count < 2)
                return true;
            const int at = list_->currentIndex();
            int next = up ? at - 1 : at + 1;
            if (at < 0 || next < 0)
                next = up ? count - 1 : 0;
            else if (next >= count)
                next = 0;
            list_->setCurrentIndex(next);
            SwitchTemplate(next);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace velorith
