#pragma once

#include "ui/PageHost.h"

class QLabel;

namespace velorith {

class CodeEditor;

// Page 2, "Text Block": HTML pasted into the input editor, the script shown in the output one.
// The page converts the block, follows which editor the user works in and runs the edit
// commands on it.
class TextBlockPage : public WindowPage {
    Q_OBJECT
  public:
    enum class Editor { None, Input, Output };

    TextBlockPage(PageHost& host, QWidget* parent = nullptr);

    bool StartReady() const override { return InputHasText(); }
    void Activate() override;
    void ApplyTexts(const UiStrings& texts) override;
    void RunConversion() override;
    void FocusFirstField() override;
    void RunEditCommand(std::optional<EditCommand> command) override;
    void ApplyEditorFont(const ProgramSettings& settings) override;
    std::vector<QWidget*> FocusStops() const override;

    bool InputHasText() const;
    // The editor the user worked in last; None until one was.
    Editor LastEditor() const { return lastEditor_; }
    void ForgetLastEditor() { lastEditor_ = Editor::None; }
    // After a change of tab: the output editor takes the focus back when it was used last.
    void RestoreEditorFocus();
    void SetWordWrap(bool on);
    // One typing mode for both editors.
    void SetOverwriteMode(bool on);
    // One of the two editors, which take Tab as a character.
    bool IsEditor(const QWidget* widget) const;
    // The copy notice's end: the output loses its selection.
    void RemoveOutputSelection();

  private:
    // Cut, Copy, Delete, Select All, Paste and Start by the editor used last and the clipboard.
    void RefreshCommands();

    QLabel* inputLabel_;
    QLabel* outputLabel_;
    CodeEditor* input_;
    CodeEditor* output_;
    Editor lastEditor_ = Editor::None;
};

}  // namespace velorith
