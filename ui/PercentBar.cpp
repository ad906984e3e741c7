#include "ui/PercentBar.h"

#include <QLabel>
#include <QMetaMethod>
#include <QMetaObject>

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
    if (clamped == position_)
        return;
    position_ = clamped;
    if (movedReceivers_ > 0)
        emit Moved(clamped);
    // The engine may move the bar a million times in a second (the squashing of spaces runs it
    // from 15 to 85 in every stretch between protected blocks), and a progress bar works out
    // its text and paints itself at each move. The widget takes the position at the next pass
    // of the event loop instead, where the window paints anyway, once.
    if (deferred_)
        return;
    deferred_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            deferred_ = false;
            setValue(position_);
            // QProgressBar repaints only once the fill has moved by a chunk since it was last
            // painted, and the label's repaints paint the bar under it: with moves of 1 % the
            // bar then showed its fill only behind the label. Once per pass costs nothing.
            update();
            if (labelStale_)
                RefreshOwnLabel();
        },
        Qt::QueuedConnection);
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
    if (deferred_) {
        labelStale_ = true;
        return;
    }
    labelStale_ = false;
    const int position = value();
    if (position == labelShows_)
        return;
    labelShows_ = position;
    // Over the filled part the label takes the selection's text colour, as the fill is the
    // selection colour; roles, so that a dark palette keeps both readable.
    label_->setForegroundRole(position > 50 ? QPalette::HighlightedText : QPalette::WindowText);
    label_->setText(QString::number(position) + QLatin1Char('%'));
    PlaceLabel();
}

// Qt holds its connection lock here, so the receivers of Moved are counted, not asked for.
void PercentBar::connectNotify(const QMetaMethod& signal) {
    QProgressBar::connectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&PercentBar::Moved))
        ++movedReceivers_;
}

void PercentBar::disconnectNotify(const QMetaMethod& signal) {
    QProgressBar::disconnectNotify(signal);
    // An invalid signal: everything was disconnected at once.
    if (!signal.isValid())
        movedReceivers_ = 0;
    else if (signal == QMetaMethod::fromSignal(&PercentBar::Moved) && movedReceivers_ > 0)
        --movedReceivers_;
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
