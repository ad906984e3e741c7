/*
 * Shows the window's message boxes and its two conflict dialogs over their owner, each captioned
 * with kProgramTitle. AskQuestion turns the clicked standard button into a QuestionAnswer. The
 * target-exists dialog goes beside the owner when the owner is the progress dialog, so the
 * progress stays in sight, and is centred over the owner otherwise. The rename dialog reports
 * through its own result code and hands back the edited name.
 */
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "ui/ProgramInfo.h"
#include "ui/ProgressDialog.h"
#include "ui/QtText.h"
#include "ui/RenameTargetDialog.h"
#include "ui/TargetExistsDialog.h"
#include "ui/UiLook.h"
#include "ui/WindowPrompts.h"

namespace velorith {

namespace {

// Beside the progress dialog, so that its file names and bars stay in sight: to its right, or
// to its left when the screen has no room there. A screen too narrow for either gets it centred
// over the progress dialog, never pushed against the screen's edge.
void PlaceBeside(QWidget* dialog, QWidget* owner) {
    // With no visible owner on a screen, the dialog is left where Qt places it.
    if (!owner || !owner->isVisible() || !owner->screen())
        return;
    // The dialog is sized first so that its frame width is its real width.
    dialog->adjustSize();
    const QRect screen = owner->screen()->availableGeometry();
    const QRect beside = owner->frameGeometry();
    const int width = dialog->frameGeometry().width();
    // For example, a progress dialog at x 100 to 535 with a dialog 300 wide puts it at 543; if the
    // progress dialog spans 1265 to 1700 on a screen ending at 1919, 1708 + 300 overflows, so x
    // becomes 1265 - 8 - 300 = 957.
    int x = beside.right() + 8;
    if (x + width > screen.right())
        x = beside.left() - 8 - width;
    // There is room on neither side.
    if (x < screen.left()) {
        CentreOverOwner(dialog, owner);
        return;
    }
    // The dialog's top lines up with the progress dialog's top.
    dialog->move(x, beside.top());
}

}  // namespace

void QtPrompts::ShowErrorMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kProgramTitle), ToQString(text),
                    QMessageBox::Ok, owner_);
    box.setObjectName(QStringLiteral("errorMessageBox"));
    CentreOverOwner(&box, owner_);
    box.exec();
}

void QtPrompts::ShowNotice(const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kProgramTitle), ToQString(text),
                    QMessageBox::Ok, owner_);
    box.setObjectName(QStringLiteral("noticeMessageBox"));
    CentreOverOwner(&box, owner_);
    box.exec();
}

QuestionAnswer QtPrompts::AskQuestion(const std::string& text, QuestionButtons buttons) {
    // YesNo is the default button set.
    QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
    if (buttons == QuestionButtons::YesNoCancel)
        shown |= QMessageBox::Cancel;
    else if (buttons == QuestionButtons::OkCancel)
        shown = QMessageBox::Ok | QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kProgramTitle), ToQString(text),
                    shown, owner_);
    box.setObjectName(QStringLiteral("questionMessageBox"));
    CentreOverOwner(&box, owner_);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return QuestionAnswer::Yes;
        case QMessageBox::No:
            return QuestionAnswer::No;
        case QMessageBox::Ok:
            return QuestionAnswer::Ok;
        // Escape or the close box: a YesNo box has no Cancel, so these count as No.
        default:
            return buttons == QuestionButtons::YesNo ? QuestionAnswer::No : QuestionAnswer::Cancel;
    }
}

ConflictAnswer QtPrompts::AskTargetExistsDialog(const TargetExistsQuestion& question) {
    TargetExistsDialog dialog(question, owner_);
    if (qobject_cast<ProgressDialog*>(owner_))
        PlaceBeside(&dialog, owner_);
    else
        CentreOverOwner(&dialog, owner_);
    dialog.exec();
    return dialog.Answer();
}

bool QtPrompts::AskRenameDialog(const RenameQuestion& question, std::string& editedText) {
    RenameTargetDialog dialog(question, owner_);
    CentreOverOwner(&dialog, owner_);
    // Cancel, Escape and the close box all return false and leave editedText unchanged.
    if (dialog.exec() != RenameTargetDialog::kRenameCode)
        return false;
    editedText = ToStdString(dialog.EditedText());
    return true;
}

}  // namespace velorith
