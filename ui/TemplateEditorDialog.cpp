/*
 * Puts a Qt face on TemplateEditor, which is constructed with this dialog as its
 * TemplateEditorView. The editor drives the dialog through that view: it fills the list and the
 * fields, asks the questions, picks paths, moves files to the trash and shows test progress. Going
 * the other way, button clicks, list activations, Up and Down keys in the list and field edits are
 * passed to the editor. While the program fills the widgets, filling_ is set so their change
 * signals are not reported as edits. Test results go to results_, which is a DialogTestResults
 * owned by the dialog unless SetTestResults replaces it.
 */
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
    // Windows line ends are replaced first. Replacing lone CRs first would turn "\r\n" into
    // "\n\n". Example: "a\r\nb\rc" becomes "a\nb\nc".
    QString shown = ToQString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

std::string FromBoxText(const QPlainTextEdit* box) {
    // Every LF becomes CR LF, so "a\nb" is returned as "a\r\nb". A file that had lone CRs is
    // written back with CR LF.
    QString text = box->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return ToStdString(text);
}

}  // namespace

// Defined here because the unique_ptr members need TemplateTestResults and QProgressDialog to be
// complete types when they delete them.
TemplateEditorDialog::~TemplateEditorDialog() = default;

TemplateEditorDialog::TemplateEditorDialog(std::string templatesFolder,
                                           TemplateListState& templates, const UiStrings& texts,
                                           Services services, QWidget* parent)
    : QDialog(parent),
      texts_(texts),
      services_(services),
      editor_(std::move(templatesFolder), templates, texts, *this),
      ownResults_(std::make_unique<DialogTestResults>(texts, this)),
      results_(ownResults_.get()) {
    setObjectName(QStringLiteral("templateEditorDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    // The widgets must exist before their texts are set. Both must happen before Open(), which may
    // call back into the view.
    BuildControls();
    ApplyTexts();
    editor_.Open();
}

void TemplateEditorDialog::BuildControls() {
    auto lineEdit = [this](const QString& name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        // textChanged also fires on setText, which is why ShowFields raises filling_ while it
        // fills the fields.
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
        // Tab moves focus on instead of inserting a tab, matching the single-line fields.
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
        // With autoDefault off, a focused button does not become the dialog's default, so Enter in
        // a field does not click it.
        pushButton->setAutoDefault(false);
        connect(pushButton, &QPushButton::clicked, this, action);
        return pushButton;
    };

    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("templateList"));
    list_->setEditable(false);
    // The filter takes the list's Up and Down keys away from the combo box (see eventFilter).
    list_->installEventFilter(this);
    // activated fires only on a user's choice and not on setCurrentIndex, so SelectEntry does not
    // loop back into SwitchTemplate.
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
        // The object names are numbered from 1: pair 0 is "find1Box" and "repl1Box".
        find_[static_cast<std::size_t>(i)] = lineEdit(QStringLiteral("find%1Box").arg(i + 1));
        repl_[static_cast<std::size_t>(i)] = lineEdit(QStringLiteral("repl%1Box").arg(i + 1));
    }
    new_ = button("newButton", &TemplateEditorDialog::NewTemplate);
    save_ = button("saveButton", &TemplateEditorDialog::SaveTemplate);
    saveAs_ = button("saveAsButton", &TemplateEditorDialog::SaveTemplateAs);
    test_ = button("testButton", &TemplateEditorDialog::TestTemplate);
    delete_ = button("deleteButton", &TemplateEditorDialog::DeleteTemplate);
    restore_ = button("restoreTemplatesButton", &TemplateEditorDialog::RestoreTemplates);
    // Hidden until SetShippedTemplatesFolder receives a non-empty folder.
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
    // Only the list's column stretches. The extension stays at 80 pixels or less, and the test
    // command spans columns 1 to 3 beneath them.
    top->setColumnStretch(1, 1);
    testCommand_->setMinimumWidth(160);

    groups_[0] = new QGroupBox(this);
    groups_[0]->setObjectName(QStringLiteral("stringFormattingGroup"));
    auto* formatting = new QGridLayout(groups_[0]);
    QLineEdit* formatBoxes[3] = {stringBefore_, stringAfter_, beforeComment_};
    // The three formatting fields take rows 0 to 2, each with its label in column 0.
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
    // Only the first pair gets a visible label; ApplyTexts names the other pairs for screen
    // readers.
    findLabel_ = label(find_[0]);
    replLabel_ = label(repl_[0]);
    replace->addWidget(findLabel_, 0, 0);
    replace->addWidget(replLabel_, 1, 0);
    for (int i = 0; i < ScriptTemplate::kPairCount; ++i) {
        // Pair i goes in column i + 1, with find in row 0 and replace in row 1. Column 0 holds the
        // two labels.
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
    // The stretch keeps the buttons packed at the top of their column.
    buttons->addStretch(1);

    auto* whole = new QHBoxLayout(this);
    // Extra width goes to the fields; the button column keeps its natural width.
    whole->addLayout(fields, 1);
    whole->addLayout(buttons);
    // Resizable down to what the controls need, which leaves it room on a 1280x800 screen at
    // 150 %: the five pairs share the width, the top and bottom boxes take the height.
    whole->setSizeConstraint(QLayout::SetMinimumSize);
    // The low minimum lets the find and replace fields narrow together when the dialog is shrunk.
    for (QLineEdit* pair : find_)
        pair->setMinimumWidth(40);
    for (QLineEdit* pair : repl_)
        pair->setMinimumWidth(40);
    setSizeGripEnabled(true);

    // The order of the focus ring: the top fields, then the formatting and identifier fields, then
    // every find field, then every replace field, then the buttons from top to bottom.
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
    // Starts at 1 because pair 0 has a visible label. For i = 1 the name is the label text
    // followed by " 2".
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
    // An empty folder hides the button, and the folder is still handed to the editor.
    restore_->setVisible(!folder.empty());
    editor_.SetShippedTemplatesFolder(std::move(folder));
}

void TemplateEditorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on each show, after Qt's own handling.
    editor_.ClearModified();
}

void TemplateEditorDialog::OnEdited() {
    // Edits made by the program while filling the widgets are not passed on.
    if (!filling_)
        editor_.FieldsEdited();
}

void TemplateEditorDialog::ExitEditor() {
    // The dialog closes only if the editor's confirmation allows it; otherwise it stays open.
    if (editor_.ConfirmExit())
        accept();
}

void TemplateEditorDialog::reject() {
    // QDialog::reject runs only when the editor confirms. Otherwise Escape or the close box leaves
    // the dialog open.
    if (editor_.ConfirmClose())
        QDialog::reject();
}

void TemplateEditorDialog::ShowEntries(const std::vector<std::string>& names) {
    filling_ = true;
    list_->clear();
    for (const std::string& name : names)
        list_->addItem(ToQString(name));
    filling_ = false;
}

void TemplateEditorDialog::AppendEntry(const std::string& name) {
    list_->addItem(ToQString(name));
}

void TemplateEditorDialog::RemoveEntry(int index) {
    list_->removeItem(index);
}

int TemplateEditorDialog::SelectedEntry() const {
    // Qt returns -1 when the list is empty.
    return list_->currentIndex();
}

void TemplateEditorDialog::SelectEntry(int index) {
    // This does not emit activated, so the editor is not asked to switch again.
    list_->setCurrentIndex(index);
}

ScriptTemplate TemplateEditorDialog::ShownFields() const {
    ScriptTemplate fields;
    fields.FileExt = ToStdString(fileExt_->text());
    fields.TestCommand = ToStdString(testCommand_->text());
    fields.StringBefore = ToStdString(stringBefore_->text());
    fields.StringAfter = ToStdString(stringAfter_->text());
    fields.BeforeComment = ToStdString(beforeComment_->text());
    // The multi-line boxes come back with CR LF line ends, as FromBoxText shows.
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

void TemplateEditorDialog::ShowFields(const ScriptTemplate& fields) {
    // Raised for the whole fill, so the textChanged signals from setText and setPlainText do not
    // mark the template as edited.
    filling_ = true;
    fileExt_->setText(ToQString(fields.FileExt));
    testCommand_->setText(ToQString(fields.TestCommand));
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
    // Lowered only after every field has been set, so no partial fill is ever reported.
    filling_ = false;
}

void TemplateEditorDialog::SetSaveEnabled(bool enabled) {
    save_->setEnabled(enabled);
}

void TemplateEditorDialog::ShowErrorMessage(const std::string& text) {
    services_.Prompts.ShowErrorMessage(text);
}

void TemplateEditorDialog::ShowNotice(const std::string& text) {
    services_.Prompts.ShowNotice(text);
}

SaveChangesAnswer TemplateEditorDialog::AskSaveChanges(const std::string& question) {
    // Yes saves and No discards. Cancel, or any other answer, keeps the user in the editor.
    switch (services_.Prompts.AskQuestion(question, QuestionButtons::YesNoCancel)) {
        case QuestionAnswer::Yes:
            return SaveChangesAnswer::Save;
        case QuestionAnswer::No:
            return SaveChangesAnswer::Discard;
        default:
            return SaveChangesAnswer::Stay;
    }
}

bool TemplateEditorDialog::AskYesNo(const std::string& question) {
    // Only Yes counts as agreement.
    return services_.Prompts.AskQuestion(question, QuestionButtons::YesNo) == QuestionAnswer::Yes;
}

bool TemplateEditorDialog::AskOkCancel(const std::string& question) {
    return services_.Prompts.AskQuestion(question, QuestionButtons::OkCancel) == QuestionAnswer::Ok;
}

bool TemplateEditorDialog::AskNewTemplateName(std::string& typed) {
    RenameQuestion question;
    question.Caption = texts_.Text(TextKey::NewTemplateName);
    question.RenameText = "OK";
    question.CancelText = texts_.Text(TextKey::Cancel);
    // typed is both the starting name and, passed on by reference, where the answer is written.
    question.BaseName = typed;
    return services_.Prompts.AskRenameDialog(question, typed);
}

std::optional<std::string> TemplateEditorDialog::AskSavePath(const std::string& folder,
                                                             const std::string& name) {
    FileDialogRequest request;
    request.Mode = FileDialogRequest::Kind::SaveFile;
    request.StartFolder = folder;
    request.FileName = name;
    request.Filter = TemplateFileFilter(texts_);
    // Asked by the editor instead, once the name has its ".ini": the dialog would test the
    // bare name.
    request.ConfirmOverwrite = false;
    const FileDialogAnswer answer = services_.Dialogs.ShowFileDialog(request);
    // A cancelled dialog, or an accepted one with no path, gives nullopt. Otherwise the first path
    // is used.
    if (!answer.Accepted || answer.Paths.empty())
        return std::nullopt;
    return answer.Paths.front();
}

bool TemplateEditorDialog::MoveToTrash(const std::string& path) {
    return services_.Desktop.MoveToTrash(path);
}

void TemplateEditorDialog::ShowTestRunning(bool withBox) {
    test_->setEnabled(false);
    // A new box is made for each test; assigning it destroys any box left from a previous test.
    progress_ = std::make_unique<QProgressDialog>(this);
    progress_->setObjectName(QStringLiteral("templateTestProgress"));
    progress_->setWindowTitle(ToQString(texts_.Text(TextKey::TemplateTestTitle)));
    progress_->setLabelText(ToQString(texts_.Text(TextKey::TestingTemplate)));
    progress_->setCancelButtonText(ToQString(texts_.Text(TextKey::Cancel)));
    // A range of 0 to 0 shows a busy indicator instead of a percentage.
    progress_->setRange(0, 0);
    // With auto-close and auto-reset off, the box stays until HideTestRunning hides it or
    // ShowTestResult destroys it.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(0);
    // Window-modal blocks input to the editor while the box is up. Events are still dispatched
    // through PumpEvents.
    progress_->setWindowModality(Qt::WindowModal);
    // Both Cancel and a rejection of the box stop the check, so either way of dismissing it ends
    // the test.
    connect(progress_.get(), &QProgressDialog::canceled, this, [this] { editor_.StopTest(); });
    connect(progress_.get(), &QDialog::rejected, this, [this] { editor_.StopTest(); });
    if (withBox)
        progress_->show();
}

void TemplateEditorDialog::PumpEvents() {
    // Handles the events pending at this moment, then returns to the editor.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TemplateEditorDialog::HideTestRunning() {
    // Only hides the box, without destroying it. ShowTestRunning must have created it first.
    progress_->hide();
}

void TemplateEditorDialog::ShowTestResult(const TemplateCheckResult& result) {
    test_->setEnabled(true);
    // The result is shown while the progress box still exists; it is destroyed only after the
    // result call returns.
    results_->ShowTestResult(result);
    progress_.reset();
}

bool TemplateEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool up = key->key() == Qt::Key_Up;
        // Only bare arrows, or keypad arrows whose sole modifier is KeypadModifier, go to the
        // editor. Shift+Down, for example, still reaches the combo box.
        if ((up || key->key() == Qt::Key_Down) && !(key->modifiers() & ~Qt::KeypadModifier)) {
            editor_.StepEntry(up);
            // Returning true consumes the key, so the combo box's own selection does not move.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace velorith
