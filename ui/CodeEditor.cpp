#include "ui/CodeEditor.h"

#include <QTextCursor>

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

}  // namespace velorith
