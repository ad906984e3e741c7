#pragma once

#include <QProgressBar>
#include <functional>

#include "core/ConversionHost.h"

class QLabel;

namespace velorith {

// A smooth 0..100 bar that the engine or a batch run moves, with an optional percent label in
// its middle: black up to 50, white above, where the filled part lies under it.
class PercentBar : public QProgressBar, public ProgressTarget {
    Q_OBJECT
  public:
    explicit PercentBar(bool withLabel, QWidget* parent = nullptr);

    int Position() const override { return position_; }
    void SetPosition(int position) override;
    // Runs the owner's refresh, which may cover other bars as well.
    void RefreshPercentLabels() override;
    void SetRefreshHandler(std::function<void()> handler) { refresh_ = std::move(handler); }

    // Puts the position into the label: its text and its colour (at the next pass of the
    // event loop while the bar's painting waits for it).
    void RefreshOwnLabel();
    QLabel* PercentLabel() const { return label_; }

  signals:
    // Each position the engine sets, at once (the widget shows the last of them later).
    void Moved(int position);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

  private:
    void PlaceLabel();

    QLabel* label_ = nullptr;
    std::function<void()> refresh_;
    int position_ = 0;         // where the engine put the bar
    int movedReceivers_ = 0;   // Moved is emitted only to someone (a call per move costs)
    bool deferred_ = false;    // the widget takes it at the next pass of the event loop
    bool labelStale_ = false;  // and so does the label
    int labelShows_ = -1;      // the position the label shows
};

}  // namespace velorith
