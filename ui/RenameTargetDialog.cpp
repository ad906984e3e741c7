#include "ui/RenameTargetDialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "ui/DialogKeys.h"
#include "ui/QtText.h"

namespace velorith {

RenameTargetDialog::RenameTargetDialog(const RenameQuestion& question, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("renameTargetDialog"));
    setWindowTitle(ToQString(question.Caption));
    setModal(true);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setContentsMargins(16, 16, 16, 8);
    grid->setHorizontalSpacing(23);

    edit_ = new QLineEdit(ToQString(question.BaseName), this);
    edit_->setObjectName(QStringLiteral("nameEdit"));
    edit_->setMinimumWidth(281);
    // The box has no label of its own; the caption says what it asks for.
    edit_->setAccessibleName(ToQString(question.Caption));
    grid->addWidget(edit_, 0, 0, 1, 2);

    rename_ = new QPushButton(ToQString(question.RenameText), this);
    rename_->setObjectName(QStringLiteral("renameButton"));
    cancel_ = new QPushButton(ToQString(question.CancelText), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton* button : {rename_, cancel_}) {
        button->setMinimumWidth(129);
        // Enter on a focused button clicks that one; Enter in the edit box is taken in
        // keyPressEvent as the first button.
        button->setAutoDefault(true);
        button->setDefault(false);
    }
    grid->addWidget(rename_, 1, 0);
    grid->addWidget(cancel_, 1, 1);
    connect(rename_, &QPushButton::clicked, this, [this] { done(kRenameCode); });
    connect(cancel_, &QPushButton::clicked, this, [this] { done(kCancelCode); });

    setTabOrder(edit_, rename_);
    setTabOrder(rename_, cancel_);
}

QString RenameTargetDialog::EditedText() const {
    return edit_->text();
}

void RenameTargetDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edit_->setFocus(Qt::OtherFocusReason);
    edit_->selectAll();
}

void RenameTargetDialog::keyPressEvent(QKeyEvent* event) {
    if (HandleDialogTabKey(this, event))
        return;
    // Enter that reaches the dialog came from the edit box (a focused button takes it first):
    // it confirms the name, as the first button does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        rename_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace velorith
