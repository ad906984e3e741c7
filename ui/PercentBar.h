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

    int Position() const override { return value(); }
    void SetPosition(int position) override;
    // Runs the owner's refresh, which may cover other bars as well.
    void RefreshPercentLabels() override;
    void SetRefreshHandler(std::function<void()> handler) { refresh_ = std::move(handler); }

    // Puts the position into the label: its text and its colour.
    void RefreshOwnLabel();
    QLabel* PercentLabel() const { return label_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PlaceLabel();

    QLabel* label_ = nullptr;
    std::function<void()> refresh_;
};

}  // namespace velorith
