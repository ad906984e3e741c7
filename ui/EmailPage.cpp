/*
 * A window page that collects an e-mail address, link text and subject plus a noscript option, and
 * shows the generated code in an output editor. It passes itself to RefreshEmailStartCommand and
 * BuildEmailScript and offers them the field readers and display methods below. Texts, settings,
 * status panels and the menu's command state all come through host_. The link-text and subject
 * boxes start with a placeholder wording kept in placeholder_, which a click clears and a language
 * change swaps. Edit commands act on whichever field has the focus, and an event filter adds
 * history stepping, label clicks and Enter on the check box.
 */
#include "ui/EmailPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QApplication>
#include <QClipboard>

#include "config/Settings.h"
#include "core/EmailCheck.h"
#include "core/UiStrings.h"
#include "ui/CodeEditor.h"
#include "ui/QtText.h"
#include "ui/UiLook.h"
#include "ui/WindowPrompts.h"

namespace velorith {

EmailPage::EmailPage(PageHost& host, QWidget* parent) : WindowPage(host, parent) {
    setObjectName(QStringLiteral("emailPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    // Rows 0, 2 and 3 hold a label and its field; row 1 leaves the field column to the Start
    // reason.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    addressLabel_ = MakeBoldLabel(this, QStringLiteral("addressLabel"));
    linkTextLabel_ = MakeBoldLabel(this, QStringLiteral("linkTextLabel"));
    subjectLabel_ = MakeBoldLabel(this, QStringLiteral("subjectLabel"));
    address_ = new QComboBox(this);
    address_->setObjectName(QStringLiteral("addressBox"));
    address_->setEditable(true);
    // Enter does not add the typed text to the list; the history changes only through LoadHistory,
    // ShowAddressHistory and ClearHistory.
    address_->setInsertPolicy(QComboBox::NoInsert);
    address_->setMinimumWidth(445);
    // Typing never completes from the history: the box holds exactly what was typed.
    address_->setCompleter(nullptr);
    linkText_ = new QLineEdit(this);
    linkText_->setObjectName(QStringLiteral("linkTextBox"));
    subject_ = new QLineEdit(this);
    subject_->setObjectName(QStringLiteral("subjectBox"));
    grid->addWidget(addressLabel_, 0, 0);
    grid->addWidget(address_, 0, 1);
    grid->addWidget(linkTextLabel_, 2, 0);
    grid->addWidget(linkText_, 2, 1);
    grid->addWidget(subjectLabel_, 3, 0);
    grid->addWidget(subject_, 3, 1);
    // Why Start is off, right under the address, in the window's own text colour.
    startReason_ = new QLabel(this);
    startReason_->setObjectName(QStringLiteral("startReasonLabel"));
    startReason_->setTextFormat(Qt::PlainText);
    startReason_->setWordWrap(true);
    grid->addWidget(startReason_, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    // The option's label stands to the left of its check box, at the right edge.
    auto* optionRow = new QHBoxLayout;
    noScriptLabel_ = MakeBoldLabel(this, QStringLiteral("noScriptLabel"));
    noScript_ = new QCheckBox(this);
    noScript_->setObjectName(QStringLiteral("noScriptBox"));
    optionRow->addStretch(1);
    optionRow->addWidget(noScriptLabel_);
    optionRow->addWidget(noScript_);
    layout->addLayout(optionRow);

    outputGroup_ = new QGroupBox(this);
    outputGroup_->setObjectName(QStringLiteral("emailOutputGroup"));
    SetBoldCaption(outputGroup_);
    auto* groupLayout = new QVBoxLayout(outputGroup_);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    output_ = new CodeEditor(CodeEditor::Kind::EmailOutput, outputGroup_);
    output_->setObjectName(QStringLiteral("emailOutputEditor"));
    KeepNormalWeight(output_);
    output_->setMinimumHeight(140);
    groupLayout->addWidget(output_);
    // Stretch 1: the output group takes the page's spare height.
    layout->addWidget(outputGroup_, 1);

    // textEdited fires for typing only, not for text set in code; activated covers picking an
    // entry from the list.
    connect(address_->lineEdit(), &QLineEdit::textEdited, this, &EmailPage::OnAddressEdited);
    connect(address_, &QComboBox::activated, this, &EmailPage::OnAddressEdited);
    // Selecting in a box clears the output's selection and sets Cut and Copy by the box's own
    // selection.
    connect(address_->lineEdit(), &QLineEdit::selectionChanged, this,
            [this] { FollowSelection(address_->lineEdit()); });
    connect(linkText_, &QLineEdit::selectionChanged, this, [this] { FollowSelection(linkText_); });
    connect(subject_, &QLineEdit::selectionChanged, this, [this] { FollowSelection(subject_); });
    connect(output_, &CodeEditor::textChanged, this, [this] { host_.RefreshEditCommands(); });
    // Cut and Copy go off with the selection, however it went (the copy notice takes it).
    connect(output_, &CodeEditor::selectionChanged, this, [this] {
        // Only while this page is shown, so a page in the background leaves the commands alone.
        if (host_.ActivePage() == kEmailPage)
            host_.RefreshEditCommands();
    });
    connect(output_, &CodeEditor::MouseReleased, this, [this] {
        host_.RefreshEditCommands();
        // Select All is offered once the output holds text.
        if (!output_->document()->isEmpty())
            host_.Commands().SetSelectAllEnabled(true);
    });
    // Both the box and its line edit are watched, since the arrow keys may reach either.
    address_->installEventFilter(this);
    address_->lineEdit()->installEventFilter(this);
    linkText_->installEventFilter(this);
    subject_->installEventFilter(this);
    noScript_->installEventFilter(this);
    // The label is watched so that a click on it toggles the check box.
    noScriptLabel_->installEventFilter(this);
    // Screen readers name each field by its label.
    addressLabel_->setBuddy(address_);
    linkTextLabel_->setBuddy(linkText_);
    subjectLabel_->setBuddy(subject_);
    noScriptLabel_->setBuddy(noScript_);
}

void EmailPage::ApplyTexts(const UiStrings& texts) {
    const auto text = [&texts](TextKey key) { return ToQString(texts.Text(key)); };
    addressLabel_->setText(text(TextKey::YourEmailAddress));
    linkTextLabel_->setText(text(TextKey::YourLinkText));
    subjectLabel_->setText(text(TextKey::YourMessageSubject));
    noScriptLabel_->setText(text(TextKey::AddNoScriptTag));
    outputGroup_->setTitle(EscapeMnemonics(text(TextKey::GetHtmlCode)));
    address_->setAccessibleName(addressLabel_->text());
    // The box's own text field is what a screen reader lands in.
    address_->lineEdit()->setAccessibleName(addressLabel_->text());
    linkText_->setAccessibleName(linkTextLabel_->text());
    subject_->setAccessibleName(subjectLabel_->text());
    noScript_->setAccessibleName(noScriptLabel_->text());
    output_->setAccessibleName(outputGroup_->title());
    // Boxes still showing the previous language's placeholder switch to the new wording; typed
    // text stays.
    SwapPlaceholder(placeholder_, text(TextKey::Optional));
    if (host_.ActivePage() == kEmailPage)
        RefreshStart();
}

// Both boxes show the placeholder; passing it as both old and new wording only records it in
// placeholder_.
void EmailPage::ResetPlaceholder(const QString& placeholder) {
    linkText_->setText(placeholder);
    subject_->setText(placeholder);
    SwapPlaceholder(placeholder, placeholder);
}

void EmailPage::LoadHistory(const EmailHistory& history) {
    for (const std::string& address : history)
        address_->addItem(ToQString(address));
    // With a history, nothing is selected and the edit field is empty, so the page starts without
    // an address; with none, the box is left as it is.
    if (!history.empty()) {
        address_->setCurrentIndex(-1);
        address_->setEditText(QString());
    }
}

// Removes the entries and the typed text alike.
void EmailPage::ClearHistory() {
    address_->clear();
    address_->clearEditText();
}

int EmailPage::HistoryCount() const {
    return address_->count();
}

void EmailPage::RemoveOutputSelection() {
    output_->RemoveSelection();
}

void EmailPage::Activate() {
    address_->setFocus();
    output_->RemoveSelection();
    // Empties status panels 0, 2, 3 and 4; panel 1 keeps its text.
    for (int panel : {0, 2, 3, 4})
        host_.SetStatusText(panel, {});
    RefreshStart();
}

bool EmailPage::StartReady() const {
    return IsEmailReadyForScript(AddressText());
}

QString EmailPage::StartReason() const {
    return startReason_->text();
}

// Updates the Start command, then the reason text under the address, then the address field's
// accessible description.
void EmailPage::RefreshStart() {
    RefreshEmailStartCommand(*this);
    startReason_->setText(ToQString(EmailStartReason(AddressText(), host_.Texts())));
    address_->lineEdit()->setAccessibleDescription(startReason_->text());
}

// The history from the settings goes to BuildEmailScript along with the auto-copy setting and the
// random source.
void EmailPage::RunConversion() {
    BuildEmailScript(*this, host_.Texts(), host_.Settings().AutoCopyToClipboard, host_.Random(),
                     host_.Settings().EmailHistory);
}

void EmailPage::FocusFirstField() {
    address_->setFocus();
}

void EmailPage::RunEditCommand(std::optional<EditCommand> command) {
    // Cut, Copy, Select All and Delete act on the output editor when it has the focus; Paste
    // and Delete on the focused box.
    QWidget* focus = QApplication::focusWidget();
    // editor is set only when the output has the focus, box only when one of the three fields has
    // it.
    CodeEditor* editor = focus == output_ ? output_ : nullptr;
    // The address box's line edit hands its focus to the box.
    QLineEdit* box = focus == address_ ? address_->lineEdit() : nullptr;
    for (QLineEdit* candidate : {address_->lineEdit(), linkText_, subject_})
        if (focus == candidate)
            box = candidate;
    // Without a command, only the enabled states below are refreshed.
    if (command) {
        switch (*command) {
            case EditCommand::SelectAll:
                if (editor)
                    editor->selectAll();
                break;
            case EditCommand::Cut:
                if (editor)
                    editor->CutSelection();
                break;
            case EditCommand::Copy:
                if (editor)
                    editor->CopySelection();
                break;
            case EditCommand::Paste:
                // Paste goes only to a field, never to the output editor.
                if (box && ClipboardHoldsText())
                    box->paste();
                break;
            case EditCommand::Delete:
                if (editor)
                    editor->DeleteForward();
                else if (box)
                    box->del();
                break;
        }
    }
    host_.Commands().ClearEditCommands(ClipboardHoldsText());
    // Cut and Copy follow the selection of the field they would act on.
    const bool selected = editor ? editor->HasSelectedText()
                          : box  ? box->hasSelectedText()
                                 : output_->HasSelectedText();
    // Cut and Copy follow the focused editor or field; with neither focused they follow the
    // output's selection.
    host_.Commands().SetCutAndCopyEnabled(selected);
}

// The three boxes count only while enabled; the check box and the output always follow them, in
// that order.
std::vector<QWidget*> EmailPage::FocusStops() const {
    std::vector<QWidget*> stops;
    for (QWidget* box : {static_cast<QWidget*>(address_), static_cast<QWidget*>(linkText_),
                         static_cast<QWidget*>(subject_)})
        if (box->isEnabled())
            stops.push_back(box);
    stops.push_back(noScript_);
    stops.push_back(output_);
    return stops;
}

bool EmailPage::IsEditor(const QWidget* widget) const {
    return widget == output_;
}

void EmailPage::ApplyEditorFont(const ProgramSettings& settings) {
    velorith::ApplyEditorFont(output_, settings);
}

void EmailPage::OnAddressEdited() {
    if (host_.ActivePage() == kEmailPage)
        RefreshStart();
}

// Moves through the history with the arrow keys. A negative index from StepEmailHistoryEntry means
// no step, and false lets the key go on to the box.
bool EmailPage::StepAddress(bool up) {
    const int next = StepEmailHistoryEntry(address_->currentIndex(), address_->count(), up);
    if (next < 0)
        return false;
    address_->setCurrentIndex(next);
    return true;
}

// Ignored while another page is active.
void EmailPage::FollowSelection(QLineEdit* box) {
    if (host_.ActivePage() != kEmailPage)
        return;
    output_->RemoveSelection();
    host_.Commands().SetCutAndCopyEnabled(box->hasSelectedText());
}

// currentText is the edit field's text, whether typed or picked.
std::string EmailPage::AddressText() const {
    return ToStdString(address_->currentText());
}

std::string EmailPage::LinkText() const {
    return ToStdString(linkText_->text());
}

std::string EmailPage::SubjectText() const {
    return ToStdString(subject_->text());
}

bool EmailPage::NoScriptChecked() const {
    return noScript_->isChecked();
}

void EmailPage::ShowErrorMessage(const std::string& text) {
    host_.Prompts().ShowErrorMessage(text);
}

void EmailPage::FocusAndSelectAll(EmailBox box) {
    // Address selects in the box's line edit; any other value falls to the subject.
    QLineEdit* field = box == EmailBox::Address    ? address_->lineEdit()
                       : box == EmailBox::LinkText ? linkText_
                                                   : subject_;
    field->setFocus();
    field->selectAll();
}

void EmailPage::ShowOutputSelected(const std::string& text) {
    // The output is replaced, then fully selected and focused.
    output_->SetTextBytes(text);
    output_->selectAll();
    output_->setFocus();
}

// The whole output goes to the clipboard as plain text, whatever is selected.
void EmailPage::CopyOutputToClipboard() {
    QGuiApplication::clipboard()->setText(output_->toPlainText());
}

void EmailPage::ShowStatusText(const std::string& text) {
    // The only status the script gives is the copy notice, worded so that it follows the
    // language.
    if (text == host_.Texts().Text(TextKey::CopiedToClipboard))
        host_.SetStatusWords(
            0, [](const UiStrings& texts) { return texts.Text(TextKey::CopiedToClipboard); });
    else
        host_.SetStatusText(0, text);
}

void EmailPage::StartCopyNoticeTimer() {
    host_.StartCopyNoticeTimer();
}

// Reloads the list from history. With entries, the first becomes current and replaces what was
// typed; with none, the typed text is put back after clear removed it.
void EmailPage::ShowAddressHistory(const EmailHistory& history) {
    const QString typed = address_->currentText();
    address_->clear();
    address_->addItems(ToQStringList(history));
    address_->setCurrentIndex(history.empty() ? -1 : 0);
    if (history.empty())
        address_->setEditText(typed);
}

void EmailPage::EnableCutAndCopy() {
    host_.Commands().SetCutAndCopyEnabled(true);
}

void EmailPage::SetStartConversionEnabled(bool enabled) {
    host_.Commands().SetStartEnabled(enabled);
}

// Only boxes whose text equals the old placeholder exactly are changed.
void EmailPage::SwapPlaceholder(const QString& oldPlaceholder, const QString& newPlaceholder) {
    for (QLineEdit* box : {linkText_, subject_})
        if (box->text() == oldPlaceholder)
            box->setText(newPlaceholder);
    placeholder_ = newPlaceholder;
}

bool EmailPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched == noScriptLabel_ &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The option's label stands for its check box.
        noScript_->toggle();
        // Returning true keeps the release from reaching the label.
        return true;
    }
    // Not consumed: after the box is emptied it still takes the click and places the caret.
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == linkText_ || watched == subject_)) {
        // A click in a box that still shows the placeholder empties it for typing.
        auto* box = static_cast<QLineEdit*>(watched);
        if (box->text() == placeholder_)
            box->clear();
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Plain means no modifier besides the keypad flag, so Shift+Up or Alt+Down go to the box.
        const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
        if ((watched == address_ || watched == address_->lineEdit()) && plain &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            // At the end of the history the arrow key goes on to the combo box.
            if (StepAddress(key->key() == Qt::Key_Up))
                return true;
        } else if (watched == noScript_ && plain &&
                   (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter toggles the option and is consumed, so it goes no further.
            noScript_->toggle();
            return true;
        }
    }
    // Every other event passes on unchanged.
    return QWidget::eventFilter(watched, event);
}

}  // namespace velorith
