#pragma once

#include <QPlainTextEdit>

namespace velorith {

struct ProgramSettings;

// A multi-line editor for HTML and script code: plain text, scroll bars, the selection kept
// visible without the focus. It reports mouse-button releases so the window can follow which
// editor the user works in.
class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
  public:
    // The Text Block editors wrap as View > Word Wrap says and take Tab as a character; the
    // e-mail output editor always wraps and Tab moves the focus on.
    enum class Kind { TextBlock, EmailOutput };

    explicit CodeEditor(Kind kind, QWidget* parent = nullptr);

    // Long lines wrap when on; otherwise the editor scrolls sideways. An editor that always
    // wraps ignores this.
    void SetWordWrap(bool on);
    bool HasSelectedText() const { return textCursor().hasSelection(); }
    // Caret to the start, nothing selected.
    void RemoveSelection();
    // The whole text with CR LF line ends, as the core reads editor contents.
    std::string TextBytes() const;
    // Replaces the whole text; CR LF and lone CR become the editor's own line breaks.
    void SetTextBytes(std::string_view text);

  signals:
    void MouseReleased();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool alwaysWrap_;
};

// The code editors' font from the settings: face, height (negative: character height in
// pixels), colour (0x00BBGGRR), bold and italic; never underlined or struck out.
void ApplyEditorFont(CodeEditor* editor, const ProgramSettings& settings);

}  // namespace velorith
