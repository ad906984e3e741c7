#include "ui/TextBlockPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/CodeEditor.h"
#include "ui/UiLook.h"

namespace velorith {

TextBlockPage::TextBlockPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("textBlockPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(3);
    inputLabel_ = MakeBoldLabel(this, QStringLiteral("inputCodeLabel"));
    outputLabel_ = MakeBoldLabel(this, QStringLiteral("outputCodeLabel"));
    input_ = new CodeEditor(CodeEditor::Kind::TextBlock, this);
    input_->setObjectName(QStringLiteral("inputCodeEditor"));
    output_ = new CodeEditor(CodeEditor::Kind::TextBlock, this);
    output_->setObjectName(QStringLiteral("outputCodeEditor"));
    for (CodeEditor* editor : {input_, output_})
        editor->setMinimumHeight(125);
    layout->addWidget(inputLabel_);
    layout->addWidget(input_, 1);
    layout->addSpacing(4);
    layout->addWidget(outputLabel_);
    layout->addWidget(output_, 1);
}

void TextBlockPage::SetTexts(const QString& inputLabel, const QString& outputLabel) {
    inputLabel_->setText(inputLabel);
    outputLabel_->setText(outputLabel);
}

}  // namespace velorith
