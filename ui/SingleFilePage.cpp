#include "ui/SingleFilePage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/ImageButton.h"
#include "ui/LinkLabel.h"
#include "ui/ProgramInfo.h"
#include "ui/UiLook.h"

namespace velorith {

SingleFilePage::SingleFilePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("singleFilePage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(5);

    // The two file fields.
    auto* files = new QFrame(this);
    files->setObjectName(QStringLiteral("fileFieldsFrame"));
    files->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* grid = new QGridLayout(files);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    inputLabel_ = MakeBoldLabel(files, QStringLiteral("inputFileLabel"));
    outputLabel_ = MakeBoldLabel(files, QStringLiteral("outputFileLabel"));
    inputField_ = new QLineEdit(files);
    inputField_->setObjectName(QStringLiteral("inputFileField"));
    inputField_->setReadOnly(true);
    inputField_->setMinimumWidth(398);
    outputField_ = new QLineEdit(files);
    outputField_->setObjectName(QStringLiteral("outputFileField"));
    inputButton_ = new ImageButton(QIcon(QStringLiteral(":/buttons/open.svg")), files);
    inputButton_->setObjectName(QStringLiteral("inputFileButton"));
    outputButton_ = new ImageButton(QIcon(QStringLiteral(":/buttons/save.svg")), files);
    outputButton_->setObjectName(QStringLiteral("outputFileButton"));
    grid->addWidget(inputLabel_, 0, 0);
    grid->addWidget(inputField_, 0, 1);
    grid->addWidget(inputButton_, 0, 2);
    grid->addWidget(outputLabel_, 1, 0);
    grid->addWidget(outputField_, 1, 1);
    grid->addWidget(outputButton_, 1, 2);
    grid->setColumnStretch(1, 1);
    page->addWidget(files);
    connect(inputButton_, &ImageButton::clicked, this, &SingleFilePage::InputButtonClicked);
    connect(outputButton_, &ImageButton::clicked, this, &SingleFilePage::OutputButtonClicked);

    // The tip panel: the picture beside the text.
    tipPanel_ = new QGroupBox(this);
    tipPanel_->setObjectName(QStringLiteral("tipPanel"));
    SetBoldCaption(tipPanel_);
    auto* tipRow = new QHBoxLayout(tipPanel_);
    tipRow->setContentsMargins(6, 4, 6, 6);
    tipRow->setSpacing(6);
    auto* picture = new QLabel(tipPanel_);
    picture->setObjectName(QStringLiteral("tipPicture"));
    picture->setFixedSize(48, 117);
    picture->setAutoFillBackground(true);
    QPalette grey = picture->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    picture->setPalette(grey);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setContentsMargins(5, 5, 0, 0);
    picture->setPixmap(QIcon(QStringLiteral(":/tip.svg")).pixmap(QSize(38, 52)));
    tipText_ = new QPlainTextEdit(tipPanel_);
    tipText_->setObjectName(QStringLiteral("tipText"));
    tipText_->setReadOnly(true);
    tipText_->setFrameStyle(QFrame::NoFrame);
    tipText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tipText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tipText_->setFocusPolicy(Qt::NoFocus);
    tipText_->setMinimumSize(400, 117);
    tipText_->setFixedHeight(117);
    QFont tipFont(QStringLiteral("Arial"));
    tipFont.setPixelSize(16);
    tipFont.setBold(false);
    tipText_->setFont(tipFont);
    KeepNormalWeight(picture);
    tipRow->addWidget(picture);
    tipRow->addWidget(tipText_, 1);
    page->addWidget(tipPanel_);

    // The promotion line, centred: a text and the link to the maker's site 5 pixels after it.
    auto* promotionFrame = new QFrame(this);
    promotionFrame->setObjectName(QStringLiteral("promotionFrame"));
    promotionFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* promotionRow = new QHBoxLayout(promotionFrame);
    promotionRow->setContentsMargins(6, 8, 6, 8);
    promotionRow->setSpacing(5);
    promotion_ = new QLabel(promotionFrame);
    promotion_->setObjectName(QStringLiteral("promotionLabel"));
    promotion_->setTextFormat(Qt::PlainText);
    link_ = new LinkLabel(QString::fromLatin1(kMakerWebText), promotionFrame);
    link_->setObjectName(QStringLiteral("makerLink"));
    promotionRow->addStretch(1);
    promotionRow->addWidget(promotion_);
    promotionRow->addWidget(link_);
    promotionRow->addStretch(1);
    page->addWidget(promotionFrame);
    page->addStretch(1);
    connect(link_, &LinkLabel::Clicked, this, &SingleFilePage::LinkClicked);
}

void SingleFilePage::SetTexts(const QString& inputLabel, const QString& outputLabel,
                              const QString& promotion, const QString& tipCaption) {
    inputLabel_->setText(inputLabel);
    outputLabel_->setText(outputLabel);
    promotion_->setText(promotion);
    tipPanel_->setTitle(EscapeMnemonics(tipCaption));
    // The pair stays centred because the stretches on both sides take equal shares.
}

}  // namespace velorith
