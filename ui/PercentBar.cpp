#include "ui/PercentBar.h"

#include <QLabel>

namespace velorith {

PercentBar::PercentBar(bool withLabel, QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    if (withLabel) {
        label_ = new QLabel(QStringLiteral("0%"), this);
        label_->setObjectName(QStringLiteral("percentLabel"));
        label_->setAttribute(Qt::WA_TranslucentBackground);
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        label_->setAlignment(Qt::AlignCenter);
        RefreshOwnLabel();
    }
}

void PercentBar::SetPosition(int position) {
    const int clamped = position < 0 ? 0 : (position > 100 ? 100 : position);
    if (clamped != value())
        setValue(clamped);
}

void PercentBar::RefreshPercentLabels() {
    if (refresh_)
        refresh_();
    else
        RefreshOwnLabel();
}

void PercentBar::RefreshOwnLabel() {
    if (!label_)
        return;
    const int position = value();
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, position > 50 ? Qt::white : Qt::black);
    label_->setPalette(palette);
    label_->setText(QString::number(position) + QLatin1Char('%'));
    PlaceLabel();
}

void PercentBar::resizeEvent(QResizeEvent* event) {
    QProgressBar::resizeEvent(event);
    PlaceLabel();
}

void PercentBar::PlaceLabel() {
    if (!label_)
        return;
    label_->adjustSize();
    label_->move((width() - label_->width()) / 2, (height() - label_->height()) / 2);
}

}  // namespace velorith
