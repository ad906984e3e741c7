#pragma once

#include <QWidget>
#include <array>
#include <string>

class QLabel;

namespace velorith {

class PercentBar;

// The five panels of the window's status line: messages, the progress bar, " NUM", the typing
// mode, and the current template. An empty text shows as a single blank.
class StatusPanels : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kPanelCount = 5;

    explicit StatusPanels(QWidget* parent = nullptr);

    void SetText(int panel, const std::string& text);
    QString Text(int panel) const;
    QLabel* Panel(int panel) const { return panels_[panel]; }
    PercentBar* ProgressBar() const { return bar_; }

  private:
    std::array<QLabel*, kPanelCount> panels_{};
    PercentBar* bar_;
};

}  // namespace velorith
