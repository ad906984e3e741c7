/*
 * Sets up a fixed 22-pixel button with a 16-pixel icon that Tab and clicks can focus, and makes
 * Enter or Return click it.
 */
#include "ui/ImageButton.h"

#include <QKeyEvent>

namespace velorith {

ImageButton::ImageButton(const QIcon& icon, QWidget* parent) : QToolButton(parent) {
    setIcon(icon);
    setIconSize(QSize(16, 16));
    setFixedSize(22, 22);
    setFocusPolicy(Qt::StrongFocus);
    setAutoRaise(false);
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
    // Only the keypad modifier may be held, so Shift+Enter or Ctrl+Return go on to QToolButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

}  // namespace velorith
