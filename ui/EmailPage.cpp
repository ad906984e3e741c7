#include "ui/EmailPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/CodeEditor.h"
#include "ui/UiLook.h"

namespace velorith {

EmailPage::EmailPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("emailPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    addressLabel_ = MakeBoldLabel(this, QStringLiteral("addressLabel"));
    linkTextLabel_ = MakeBoldLabel(this, QStringLiteral("linkTextLabel"));
    subjectLabel_ = MakeBoldLabel(this, QStringLiteral("subjectLabel"));
    address_ = new QComboBox(this);
    address_->setObjectName(QStringLiteral("addressBox"));
    address_->setEditable(true);
    address_->setInsertPolicy(QComboBox::NoInsert);
    address_->setMinimumWidth(445);
    // Typing never completes from the history: the box holds exactly what was typed.
    address_->setCompleter(nullptr);
    linkText_ = new QLineEdit(this);
    linkText_->setObjectName(QStringLiteral("linkTextBox"));
    subject_ = new QLineEdit(this);
    subject_->setObjectName(QStringLiteral("subjectBox"));
    grid->addWidget(addressLabel_, 0, 0);
    grid->addWidget(address_, 0, 1);
    grid->addWidget(linkTextLabel_, 1, 0);
    grid->addWidget(linkText_, 1, 1);
    grid->addWidget(subjectLabel_, 2, 0);
    grid->addWidget(subject_, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    // The option's label stands to the left of its check box, at the right edge.
    auto* optionRow = new QHBoxLayout;
    noScriptLabel_ = MakeBoldLabel(this, QStringLiteral("noScriptLabel"));
    noScript_ = new QCheckBox(this);
    noScript_->setObjectName(QStringLiteral("noScriptBox"));
    optionRow->addStretch(1);
    optionRow->addWidget(noScriptLabel_);
    optionRow->addWidget(noScript_);
    layout->addLayout(optionRow);

    outputGroup_ = new QGroupBox(this);
    outputGroup_->setObjectName(QStringLiteral("emailOutputGroup"));
    SetBoldCaption(outputGroup_);
    auto* groupLayout = new QVBoxLayout(outputGroup_);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    output_ = new CodeEditor(CodeEditor::Kind::EmailOutput, outputGroup_);
    output_->setObjectName(QStringLiteral("emailOutputEditor"));
    KeepNormalWeight(output_);
    output_->setMinimumHeight(140);
    groupLayout->addWidget(output_);
    layout->addWidget(outputGroup_, 1);

    connect(address_->lineEdit(), &QLineEdit::textEdited, this, &EmailPage::AddressEdited);
    connect(address_, &QComboBox::activated, this, &EmailPage::AddressEdited);
    address_->installEventFilter(this);
    address_->lineEdit()->installEventFilter(this);
    linkText_->installEventFilter(this);
    subject_->installEventFilter(this);
    noScript_->installEventFilter(this);
}

void EmailPage::SetTexts(const QString& address, const QString& linkText, const QString& subject,
                         const QString& noScript, const QString& outputGroup) {
    addressLabel_->setText(address);
    linkTextLabel_->setText(linkText);
    subjectLabel_->setText(subject);
    noScriptLabel_->setText(noScript);
    outputGroup_->setTitle(EscapeMnemonics(outputGroup));
}

void EmailPage::SwapPlaceholder(const QString& oldPlaceholder, const QString& newPlaceholder) {
    for (QLineEdit* box : {linkText_, subject_})
        if (box->text() == oldPlaceholder)
            box->setText(newPlaceholder);
    placeholder_ = newPlaceholder;
}

bool EmailPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == linkText_ || watched == subject_)) {
        // A click in a box that still shows the placeholder empties it for typing.
        auto* box = static_cast<QLineEdit*>(watched);
        if (box->text() == placeholder_)
            box->clear();
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
        if ((watched == address_ || watched == address_->lineEdit()) && plain &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            bool handled = false;
            emit AddressStepRequested(key->key() == Qt::Key_Up, &handled);
            if (handled)
                return true;
        } else if (watched == noScript_ && plain &&
                   (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            noScript_->toggle();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velorith
