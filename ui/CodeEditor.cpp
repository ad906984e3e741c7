#include "ui/CodeEditor.h"

#include <QTextCursor>

#include "config/Settings.h"
#include "ui/QtText.h"

namespace velorith {

CodeEditor::CodeEditor(Kind kind, QWidget* parent)
    : QPlainTextEdit(parent), alwaysWrap_(kind == Kind::EmailOutput) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(kind == Kind::EmailOutput);
    setBackgroundVisible(false);
    SetWordWrap(alwaysWrap_);
}

void CodeEditor::SetWordWrap(bool on) {
    const bool wrap = alwaysWrap_ || on;
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
}

void CodeEditor::RemoveSelection() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

std::string CodeEditor::TextBytes() const {
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return ToStdString(text);
}

void CodeEditor::SetTextBytes(std::string_view text) {
    QString shown = ToQString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(shown);
}

void CodeEditor::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    emit MouseReleased();
}

void ApplyEditorFont(CodeEditor* editor, const ProgramSettings& settings) {
    QFont font(ToQString(settings.FontName));
    font.setStyleHint(QFont::TypeWriter);
    const int height = settings.FontHeight == 0 ? 13 : std::abs(settings.FontHeight);
    font.setPixelSize(height);
    font.setBold(settings.FontBold == 1);
    font.setItalic(settings.FontItalic == 1);
    font.setUnderline(false);
    font.setStrikeOut(false);
    editor->setFont(font);
    const unsigned color = static_cast<unsigned>(settings.FontColor);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text,
                     QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    editor->setPalette(palette);
}

}  // namespace velorith
