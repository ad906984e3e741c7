#include <QMessageBox>

#include "ui/ProgramInfo.h"
#include "ui/QtText.h"
#include "ui/RenameTargetDialog.h"
#include "ui/TargetExistsDialog.h"
#include "ui/WindowPrompts.h"

namespace velorith {

void QtPrompts::ShowErrorMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kProgramTitle), ToQString(text),
                    QMessageBox::Ok, owner_);
    box.setObjectName(QStringLiteral("errorMessageBox"));
    box.exec();
}

void QtPrompts::ShowNotice(const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kProgramTitle), ToQString(text),
                    QMessageBox::Ok, owner_);
    box.setObjectName(QStringLiteral("noticeMessageBox"));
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
