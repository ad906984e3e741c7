/*
 * Builds the Text Block page: an input and an output code editor stacked under bold labels, the
 * two sharing the extra height equally. The signal handlers keep lastEditor_ up to date, clear the
 * other editor's selection on a mouse release, and ask the host to refresh the edit commands.
 * RefreshCommands and RunEditCommand then use that state through the host's WindowCommands.
 * RunConversion reads the input as lines, runs ConvertLines in block mode with the host's script
 * and cleanup settings, writes the result into the output and selects it, copying it to the
 * clipboard when the settings ask for that.
 */
#include "ui/TextBlockPage.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QVBoxLayout>

#include "config/Settings.h"
#include "core/ConversionEngine.h"
#include "core/ScriptTemplate.h"
#include "core/UiStrings.h"
#include "ui/CodeEditor.h"
#include "ui/QtText.h"
#include "ui/UiLook.h"

namespace velorith {

TextBlockPage::TextBlockPage(PageHost& host, QWidget* parent) : WindowPage(host, parent) {
    setObjectName(QStringLiteral("textBlockPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(3);
    inputLabel_ = MakeBoldLabel(this, QStringLiteral("inputCodeLabel"));
    outputLabel_ = MakeBoldLabel(this, QStringLiteral("outputCodeLabel"));
    input_ = new CodeEditor(CodeEditor::Kind::TextBlock, this);
    input_->setObjectName(QStringLiteral("inputCodeEditor"));
    output_ = new CodeEditor(CodeEditor::Kind::TextBlock, this);
    output_->setObjectName(QStringLiteral("outputCodeEditor"));
    // Both editors keep at least 125 pixels of height; the stretch factor 1 given to each below
    // splits any extra height evenly between them.
    for (CodeEditor* editor : {input_, output_})
        editor->setMinimumHeight(125);
    layout->addWidget(inputLabel_);
    layout->addWidget(input_, 1);
    layout->addSpacing(4);
    layout->addWidget(outputLabel_);
    layout->addWidget(output_, 1);

    // Start follows the input's emptiness only while this page is the active one, so other pages'
    // Start state is left alone; any change to the input's text marks it as the editor used last.
    connect(input_, &CodeEditor::textChanged, this, [this] {
        if (host_.ActivePage() == kTextBlockPage)
            host_.Commands().SetStartEnabled(InputHasText());
        lastEditor_ = Editor::Input;
    });
    connect(output_, &CodeEditor::textChanged, this, [this] { lastEditor_ = Editor::Output; });
    // A click in one editor removes the other's selection, so at most one of them shows a
    // selection that Cut, Copy or Delete could act on.
    connect(input_, &CodeEditor::MouseReleased, this, [this] {
        lastEditor_ = Editor::Input;
        if (output_->HasSelectedText())
            output_->RemoveSelection();
        host_.RefreshEditCommands();
    });
    // Cut and Copy go off with the selection, however it went (the copy notice takes it).
    for (CodeEditor* editor : {input_, output_})
        connect(editor, &CodeEditor::selectionChanged, this, [this] {
            // The active-page test keeps selection changes on a hidden page from touching the
            // commands of the page shown.
            if (host_.ActivePage() == kTextBlockPage)
                host_.RefreshEditCommands();
        });
    connect(output_, &CodeEditor::MouseReleased, this, [this] {
        lastEditor_ = Editor::Output;
        if (input_->HasSelectedText())
            input_->RemoveSelection();
        host_.RefreshEditCommands();
    });
}

// Any character, even a blank or a line break, counts as text here; only a document with no
// content gives false.
bool TextBlockPage::InputHasText() const {
    return !input_->document()->isEmpty();
}

// Status field 3 shows " OVR" unless the host is in insert mode, which gives "  INS"; field 2 is
// blank unless Num Lock is on. Example: insert mode with Num Lock off leaves field 2 empty and
// field 3 "  INS".
void TextBlockPage::Activate() {
    input_->setFocus();
    host_.SetStatusText(0, {});
    host_.SetStatusText(2, {});
    host_.SetStatusText(3, " OVR");
    if (host_.NumLockOn())
        host_.SetStatusText(2, " NUM");
    if (host_.InsertMode())
        host_.SetStatusText(3, "  INS");
    host_.ShowTemplateStatusIfAny();
}

void TextBlockPage::ApplyTexts(const UiStrings& texts) {
    inputLabel_->setText(ToQString(texts.Text(TextKey::InputHtmlCode)));
    outputLabel_->setText(ToQString(texts.Text(TextKey::OutputScriptCode)));
    // The accessible names are read back from the labels, so they must be set after the labels'
    // texts to name each editor as its label does.
    input_->setAccessibleName(inputLabel_->text());
    output_->setAccessibleName(outputLabel_->text());
}

void TextBlockPage::RunConversion() {
    // The status text is handed over as a function of the texts rather than as a finished string.
    host_.SetStatusWords(0, [](const UiStrings& texts) {
        return texts.Text(TextKey::Converting) + " " + texts.Text(TextKey::TextBlock);
    });
    // The output is emptied before the run, so the converted text never follows a previous result.
    output_->clear();
    LineList lines = TextToLines(input_->TextBytes());
    LineList converted;
    const ScriptTemplate script = host_.Script();
    const CleanupOptions options{host_.Settings().DeleteComments, host_.Settings().DeleteEmptyRows};
    host_.SetProgress(nullptr);
    ConvertLines(lines, converted, ConversionMode::Block, script, options, host_);
    // A stop is not tested: the editor shows whatever the engine appended.
    output_->SetTextBytes(LinesToText(converted));
    // Focusing and selecting the whole output leaves the result ready to copy;
    // RemoveOutputSelection takes the selection away again when the copy notice ends.
    output_->setFocus();
    output_->selectAll();
    if (host_.Settings().AutoCopyToClipboard) {
        QGuiApplication::clipboard()->setText(output_->toPlainText());
        host_.SetStatusWords(
            0, [](const UiStrings& texts) { return texts.Text(TextKey::CopiedToClipboard); });
        host_.StartCopyNoticeTimer();
    }
    // The output now holds a selection over the converted text, so Cut, Copy and Delete come on.
    host_.Commands().SetCutAndCopyEnabled(true);
    host_.Commands().SetDeleteEnabled(true);
}

void TextBlockPage::FocusFirstField() {
    input_->setFocus();
}

// Without a command, or when neither editor has the focus, nothing is run, but the commands are
// still refreshed.
void TextBlockPage::RunEditCommand(std::optional<EditCommand> command) {
    // A command acts on whichever of the two editors has the focus.
    QWidget* focus = QApplication::focusWidget();
    CodeEditor* target = focus == input_ ? input_ : focus == output_ ? output_ : nullptr;
    if (target && command) {
        switch (*command) {
            case EditCommand::SelectAll:
                target->selectAll();
                break;
            case EditCommand::Cut:
                target->CutSelection();
                break;
            case EditCommand::Copy:
                target->CopySelection();
                break;
            case EditCommand::Paste:
                target->PasteText();
                break;
            case EditCommand::Delete:
                target->DeleteForward();
                break;
        }
    }
    RefreshCommands();
}

// Starts from everything off with Paste by the clipboard; with no editor used yet it stops there.
// Otherwise Cut, Copy and Delete follow the selection and Select All the text. For the input,
// Start follows its text and an empty input turns Paste on whatever the clipboard holds: an empty
// input with an empty clipboard gives Paste on, Start and Select All off.
void TextBlockPage::RefreshCommands() {
    // The commands follow the editor used last, wherever the focus is.
    WindowCommands& commands = host_.Commands();
    commands.ClearEditCommands(ClipboardHoldsText());
    if (lastEditor_ == Editor::None)
        return;
    CodeEditor* editor = lastEditor_ == Editor::Input ? input_ : output_;
    const bool hasText = editor->HoldsText();
    commands.RefreshEditCommands(editor->HasSelectedText(), hasText);
    if (editor == input_) {
        commands.SetStartEnabled(hasText);
        if (!hasText)
            commands.SetPasteEnabled(true);
    }
}

void TextBlockPage::ApplyEditorFont(const ProgramSettings& settings) {
    // The namespace qualification reaches the free function, which this member of the same name
    // hides.
    velorith::ApplyEditorFont(input_, settings);
    velorith::ApplyEditorFont(output_, settings);
}

void TextBlockPage::RestoreEditorFocus() {
    if (lastEditor_ == Editor::Output)
        output_->setFocus();
}

void TextBlockPage::SetWordWrap(bool on) {
    input_->SetWordWrap(on);
    output_->SetWordWrap(on);
    // After the wrap change the editor font is applied again from the host's settings to both
    // editors.
    ApplyEditorFont(host_.Settings());
}

void TextBlockPage::SetOverwriteMode(bool on) {
    input_->SetOvertype(on);
    output_->SetOvertype(on);
}

// Input first, then output.
std::vector<QWidget*> TextBlockPage::FocusStops() const {
    return {input_, output_};
}

bool TextBlockPage::IsEditor(const QWidget* widget) const {
    return widget == input_ || widget == output_;
}

void TextBlockPage::RemoveOutputSelection() {
    output_->RemoveSelection();
}

}  // namespace velorith
