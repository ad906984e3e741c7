/*
 * A plain-text editor for code whose Kind fixes wrapping and Tab handling at construction; for the
 * always-wrapping kind the word-wrap and overtype setters do nothing. Overtype is emulated in
 * keyPressEvent by deleting the character after the caret before the normal insert. The byte
 * accessors convert between CR LF text and the editor's single line breaks. The free functions
 * resolve an installed font name and apply font and colour from the settings.
 */
#include "ui/CodeEditor.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextCursor>

#include "config/Settings.h"
#include "ui/QtText.h"
#include "ui/UiLook.h"

namespace velorith {

// The e-mail output editor wraps to the widget's width and moves the focus on Tab; the other kind
// starts unwrapped, with a horizontal scroll bar always shown.
CodeEditor::CodeEditor(Kind kind, QWidget* parent)
    : QPlainTextEdit(parent), alwaysWrap_(kind == Kind::EmailOutput) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(kind == Kind::EmailOutput);
    setBackgroundVisible(false);
    setLineWrapMode(alwaysWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(alwaysWrap_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
}

void CodeEditor::SetWordWrap(bool on) {
    if (alwaysWrap_)
        return;
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
    // Every line is put back with its line break, the last one included.
    if (HoldsText() && !toPlainText().endsWith(QLatin1Char('\n'))) {
        const QTextCursor kept = textCursor();
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        // Appends an empty block so the text ends in a line break; the caret and selection saved
        // above are put back afterwards.
        end.insertBlock();
        setTextCursor(kept);
    }
}

void CodeEditor::SetOvertype(bool on) {
    // Stays off for the always-wrapping editor, whatever is asked.
    overtype_ = on && !alwaysWrap_;
}

void CodeEditor::RemoveSelection() {
    // Moving a cursor without KeepAnchor drops its selection.
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

std::string CodeEditor::TextBytes() const {
    QString text = toPlainText();
    // Example: "a\nb" becomes "a\r\nb".
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return ToStdString(text);
}

void CodeEditor::SetTextBytes(std::string_view text) {
    QString shown = ToQString(text);
    // CR LF must be replaced first; done the other way round, "\r\n" would become two breaks.
    // Example: "a\r\nb\rc" becomes "a\nb\nc".
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(shown);
}

void CodeEditor::CutSelection() {
    if (!HasSelectedText())
        return;
    CopySelection();
    // textCursor returns a copy, but removing through it still edits the editor's document.
    textCursor().removeSelectedText();
}

void CodeEditor::CopySelection() {
    if (!HasSelectedText())
        return;
    QString text = textCursor().selectedText();
    // Line breaks inside selectedText come as the Unicode paragraph separator and are turned back
    // into '\n'.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(text);
}

void CodeEditor::PasteText() {
    if (!ClipboardHoldsText())
        return;
    textCursor().insertText(QGuiApplication::clipboard()->text());
    ensureCursorVisible();
}

void CodeEditor::DeleteForward() {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    else
        cursor.deleteChar();
    setTextCursor(cursor);
}

void CodeEditor::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    emit MouseReleased();
}

// Whether a key would change the text in insert mode, which is exactly when overtype deletes
// first.
bool CodeEditor::TypesCharacter(const QKeyEvent* event) const {
    switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true;
        case Qt::Key_Tab:
            // Tab with Shift or Ctrl is not typed.
            return !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        default:
            break;
    }
    // Other keys with Ctrl, Alt or Meta are shortcuts; Shift alone still types.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    // Only a key whose text starts with a printable character counts.
    return !text.isEmpty() && text.at(0).isPrint();
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
    // The overtype emulation: the character after the caret goes first, then the key is handled
    // as in insert mode. With a selection the key replaces the selection as usual.
    if (overtype_ && !isReadOnly() && TypesCharacter(event) && !textCursor().hasSelection() &&
        !textCursor().atEnd()) {
        // At the end of the text there is nothing to overwrite, so the key simply inserts.
        QTextCursor cursor = textCursor();
        cursor.deleteChar();
        setTextCursor(cursor);
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ApplyEditorFont(CodeEditor* editor, const ProgramSettings& settings) {
    QFont font(ToQString(settings.FontName));
    font.setStyleHint(QFont::TypeWriter);
    // Example: -16 and 16 both give 16 pixels; 0 gives 13.
    const int height = settings.FontHeight == 0 ? 13 : std::abs(settings.FontHeight);
    font.setPixelSize(height);
    // Only the value 1 turns bold or italic on.
    font.setBold(settings.FontBold == 1);
    font.setItalic(settings.FontItalic == 1);
    font.setUnderline(false);
    font.setStrikeOut(false);
    editor->setFont(font);
    const unsigned color = static_cast<unsigned>(settings.FontColor);
    if (color == 0) {
        // Black by default would vanish on a dark palette: the palette's own text colour.
        editor->setPalette(QPalette());
        return;
    }
    QPalette palette = editor->palette();
    // The low byte is red: 0x000000FF is pure red and 0x00FF0000 pure blue.
    palette.setColor(QPalette::Text,
                     QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    editor->setPalette(palette);
}

std::string InstalledEditorFontName(const std::string& name) {
    const QString family = ToQString(name);
    // Matched case-insensitively, so a name in another case still finds the installed family,
    // which is returned in the database's own spelling.
    for (const QString& installed : QFontDatabase::families())
        if (installed.compare(family, Qt::CaseInsensitive) == 0)
            return ToStdString(installed);
    // Otherwise the system's fixed-width font, which is checked for fixed pitch below.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A desktop without a theme answers with its proportional default: ask for a typewriter face.
    if (!QFontInfo(fixed).fixedPitch()) {
        fixed = QFont(QStringLiteral("monospace"));
        fixed.setStyleHint(QFont::TypeWriter);
    }
    return ToStdString(QFontInfo(fixed).family());
}

}  // namespace velorith
