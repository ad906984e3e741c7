#include "ui/DialogMnemonics.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

#include "ui/Mnemonics.h"

namespace velorith {

DialogMnemonics::DialogMnemonics(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dialogMnemonics"));
    qApp->installEventFilter(this);
}

DialogMnemonics::~DialogMnemonics() {
    qApp->removeEventFilter(this);
}

bool DialogMnemonics::eventFilter(QObject* watched, QEvent* event) {
    // Captions are final once shown; each showing catches texts changed since the last one.
    if (event->type() == QEvent::Show) {
        if (auto* dialog = qobject_cast<QDialog*>(watched))
            AssignDialogMnemonics(dialog);
    }
    return false;
}

}  // namespace velorith
