#include "ui/DialogKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace velorith {

bool HandleDialogTabKey(QWidget* dialog, QKeyEvent* event) {
    if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab)
        return false;
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // A plain Tab sent to the focused control takes Qt's own path round the focus ring.
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QKeyEvent plainTab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &plainTab);
    event->accept();
    return true;
}

}  // namespace velorith
