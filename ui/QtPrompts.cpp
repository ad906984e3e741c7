#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "ui/ProgramInfo.h"
#include "ui/ProgressDialog.h"
#include "ui/QtText.h"
#include "ui/RenameTargetDialog.h"
#include "ui/TargetExistsDialog.h"
#include "ui/WindowPrompts.h"

namespace velorith {

namespace {

// Over the owner when it is shown; before that (during start-up) over the middle of the screen,
// where the window will appear.
void CentreOverOwner(QWidget* box, QWidget* owner) {
    box->adjustSize();
    QRect area;
    if (owner && owner->isVisible()) {
        area = owner->frameGeometry();
    } else {
        QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    box->move(area.center() - box->rect().center());
}

// Beside the progress dialog, so that its file names and bars stay in sight: to its right, or
// to its left when the screen has no room there.
void PlaceBeside(QWidget* dialog, QWidget* owner) {
    if (!owner || !owner->isVisible() || !owner->screen())
        return;
    dialog->adjustSize();
    const QRect screen = owner->screen()->availableGeometry();
    const QRect beside = owner->frameGeometry();
    const int width = dialog->frameGeometry().width();
    int x = beside.right() + 8;
    if (x + width > screen.right())
        x = beside.left() - 8 - width;
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() - width));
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
    QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
    if (buttons == QuestionButtons::YesNoCancel)
        shown |= QMessageBox::Cancel;
    else if (buttons == QuestionButtons::OkCancel)
        shown = QMessageBox::Ok | QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kProgramTitle), ToQString(text),
                    shown, owner_);
    box.setObjectName(QStringLiteral("questionMessageBox"));
    switch (box.exec()) {
        case QMessageBox::Yes:
            return QuestionAnswer::Yes;
        case QMessageBox::No:
            return QuestionAnswer::No;
        case QMessageBox::Ok:
            return QuestionAnswer::Ok;
        default:
            return buttons == QuestionButtons::YesNo ? QuestionAnswer::No : QuestionAnswer::Cancel;
    }
}

int QtPrompts::AskTargetExistsDialog(const TargetExistsQuestion& question) {
    TargetExistsDialog dialog(question, owner_);
    if (qobject_cast<ProgressDialog*>(owner_))
        PlaceBeside(&dialog, owner_);
    return dialog.exec();
}

bool QtPrompts::AskRenameDialog(const RenameQuestion& question, std::string& editedText) {
    RenameTargetDialog dialog(question, owner_);
    if (dialog.exec() != RenameTargetDialog::kRenameCode)
        return false;
    editedText = ToStdString(dialog.EditedText());
    return true;
}

}  // namespace velorith
