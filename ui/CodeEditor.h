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
    // The Text Block editors wrap as View > Word Wrap says, take Tab as a character and follow
    // the typing mode; the e-mail output editor always wraps, always inserts and Tab moves the
    // focus on.
    enum class Kind { TextBlock, EmailOutput };

    explicit CodeEditor(Kind kind, QWidget* parent = nullptr);

    // Long lines wrap when on; otherwise the editor scrolls sideways. An editor that always
    // wraps ignores this. Text, caret and selection stay; a text without a final line break
    // gains one, as it does when the editor is built anew with its text put back line by line.
    void SetWordWrap(bool on);
    // Overtype: every typed character, Backspace, Enter and Tab first deletes the character
    // after the caret. Ignored by an editor that always inserts.
    void SetOvertype(bool on);
    bool Overtype() const { return overtype_; }
    bool HasSelectedText() const { return textCursor().hasSelection(); }
    bool HoldsText() const { return !document()->isEmpty(); }
    // Caret to the start, nothing selected.
    void RemoveSelection();
    // The whole text with CR LF line ends, as the core reads editor contents.
    std::string TextBytes() const;
    // Replaces the whole text; CR LF and lone CR become the editor's own line breaks.
    void SetTextBytes(std::string_view text);

    // The edit commands: the clipboard takes and gives plain text only.
    void CutSelection();
    void CopySelection();
    void PasteText();
    // The selection, or else the character after the caret (a line break counts as one: CR LF).
    void DeleteForward();

  signals:
    void MouseReleased();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool TypesCharacter(const QKeyEvent* event) const;

    bool alwaysWrap_;
    bool overtype_ = false;
};

// name when a font family of that name is installed, else the family of the system's fixed-width
// font: a name the font database lacks would open the font dialog on a proportional default.
std::string InstalledEditorFontName(const std::string& name);

// The code editors' font from the settings: face, height (negative: character height in
// pixels), colour (0x00BBGGRR; 0, the default, is the palette's text colour), bold and italic;
// never underlined or struck out.
void ApplyEditorFont(CodeEditor* editor, const ProgramSettings& settings);

}  // namespace velorith
