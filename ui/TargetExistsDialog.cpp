/*
 * Builds a fixed-size modal question with the message above six buttons, which sit in two rows of
 * three. Clicking a button stores the answer the question gives for that button and accepts the
 * dialog. answer_ starts as the question's Closed answer, so a rejection leaves that answer in
 * place. The second row is shown only for the batch form, and focus starts on the first button.
 */
#include "ui/TargetExistsDialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/DialogKeys.h"
#include "ui/QtText.h"

namespace velorith {

TargetExistsDialog::TargetExistsDialog(const TargetExistsQuestion& question, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      answer_(question.Closed) {
    setObjectName(QStringLiteral("targetExistsDialog"));
    setWindowTitle(ToQString(question.Caption));
    setModal(true);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setHorizontalSpacing(7);
    grid->setVerticalSpacing(7);

    message_ = new QLabel(ToQString(question.Message), this);
    message_->setObjectName(QStringLiteral("messageLabel"));
    message_->setWordWrap(true);
    message_->setMinimumWidth(449);
    // Plain text, so markup characters in a file name are shown as typed.
    message_->setTextFormat(Qt::PlainText);
    grid->addWidget(message_, 0, 0, 1, 3);

    const bool batch = question.Form == ConflictForm::BatchForm;
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(ToQString(question.ButtonTexts[i]), this);
        button->setObjectName(QStringLiteral("button%1").arg(i + 1));
        button->setMinimumWidth(129);
        button->setAutoDefault(true);
        // Copied into the lambda by value, so each button keeps its own answer after the loop
        // moves on.
        const ConflictAnswer answer = question.ButtonAnswers[i];
        connect(button, &QPushButton::clicked, this, [this, answer] {
            answer_ = answer;
            accept();
        });
        // Index 0 to 2 fill row 1 and 3 to 5 fill row 2: i = 4 goes to row 2, column 1.
        grid->addWidget(button, i < 3 ? 1 : 2, i % 3);
        // The hidden buttons are still created and stored, so Button(4) to Button(6) never return
        // null.
        if (i >= 3 && !batch)
            button->hide();
        buttons_[i] = button;
    }
    for (int i = 0; i + 1 < 6; ++i)
        setTabOrder(buttons_[i], buttons_[i + 1]);
    buttons_[0]->setFocus();
}

void TargetExistsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Set again after the base show, so the first button has focus once the window is on screen.
    buttons_[0]->setFocus(Qt::OtherFocusReason);
}

void TargetExistsDialog::keyPressEvent(QKeyEvent* event) {
    // A key the helper reports as handled stops here; every other key, Escape included, reaches
    // QDialog.
    if (HandleDialogTabKey(this, event))
        return;
    QDialog::keyPressEvent(event);
}

}  // namespace velorith
