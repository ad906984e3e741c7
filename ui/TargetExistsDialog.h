#pragma once

#include <QDialog>
#include <array>

#include "batch/OutputConflicts.h"

class QLabel;
class QPushButton;

namespace velorith {

// The question asked before an existing output is written. exec() yields the code of the
// button chosen (10 to 15), or 0 when the dialog was closed by its close box or Escape.
class TargetExistsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TargetExistsDialog(const TargetExistsQuestion& question, QWidget* owner = nullptr);

    // Buttons 1 to 6 as the question numbers them; 4 to 6 are hidden in the single form.
    QPushButton* Button(int number) const { return buttons_[number - 1]; }

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* message_;
    std::array<QPushButton*, 6> buttons_{};
};

// The code each button ends the dialog with, buttons 1 to 6 in order.
inline constexpr std::array<int, 6> kTargetButtonCodes{kTargetOverwrite, kTargetButton2,
                                                       kTargetButton3,   kTargetOverwriteAll,
                                                       kTargetSkipAll,   kTargetCancelAll};

}  // namespace velorith
