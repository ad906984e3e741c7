/*
 * Keeps a dialog's Tab order in a list. Its event filter on the dialog and every listed control
 * sends Tab and Shift+Tab through Step, which walks the list with wrap-around. Enter on a watched
 * button clicks it.
 */
#include "ui/DialogFocusRing.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

namespace velorith {

DialogFocusRing::DialogFocusRing(QWidget* dialog, std::vector<QWidget*> ring)
    : QObject(dialog), dialog_(dialog), ring_(std::move(ring)) {
    setObjectName(QStringLiteral("focusRing"));
    dialog_->installEventFilter(this);
    for (QWidget* control : ring_)
        control->installEventFilter(this);
}

QWidget* DialogFocusRing::Step(QWidget* current, bool forward) const {
    const int count = static_cast<int>(ring_.size());
    if (count == 0)
        return nullptr;
    const auto found = std::find(ring_.begin(), ring_.end(), current);
    // Outside the ring, the start index sits one before the first or one after the last, so the
    // first step lands on an end.
    int index =
        found == ring_.end() ? (forward ? -1 : count) : static_cast<int>(found - ring_.begin());
    for (int tried = 0; tried < count; ++tried) {
        // The double modulo keeps the index non-negative: backward from 0 with four controls gives
        // (-1 % 4 + 4) % 4 = 3.
        index = ((forward ? index + 1 : index - 1) % count + count) % count;
        QWidget* candidate = ring_[static_cast<std::size_t>(index)];
        if (candidate->isEnabled() && candidate->isVisible())
            return candidate;
    }
    // Null when every control is disabled or hidden.
    return nullptr;
}

bool DialogFocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        const bool forward = modifiers != Qt::ShiftModifier;
        QWidget* focused = dialog_->focusWidget();
        // A ring control's inner widget (a combo box's line edit) counts as the control.
        for (QWidget* control : ring_)
            if (focused && (focused == control || control->isAncestorOf(focused)))
                focused = control;
        if (QWidget* next = Step(focused, forward))
            next->setFocus(Qt::TabFocusReason);
        // Tab is consumed even when Step finds nothing, so the focus then stays put.
        return true;
    }
    // Auto-repeated Enter is ignored, so holding the key down clicks once.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
            if (button->isEnabled())
                button->click();
            // Enter on a disabled button is consumed without a click.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velorith
