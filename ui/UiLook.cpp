#include "ui/UiLook.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <QGroupBox>
#include <QLabel>

namespace velorith {

QLabel* MakeBoldLabel(QWidget* parent, const QString& objectName) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

void SetBoldCaption(QGroupBox* box) {
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
}

void KeepNormalWeight(QWidget* widget) {
    QFont normal = widget->font();
    normal.setBold(false);
    widget->setFont(normal);
}

QString EscapeMnemonics(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

bool ClipboardHoldsText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

}  // namespace velorith
