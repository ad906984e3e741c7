#pragma once

#include <QDialog>
#include <array>

#include "app/ConflictQuestions.h"

class QLabel;
class QPushButton;

namespace velorith {

// The question asked before an existing output is written. Answer() is the answer of the
// button chosen, or the question's Closed answer after its close box or Escape.
class TargetExistsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TargetExistsDialog(const TargetExistsQuestion& question, QWidget* owner = nullptr);

    // Buttons 1 to 6 as the question numbers them; 4 to 6 are hidden in the single form.
    QPushButton* Button(int number) const { return buttons_[number - 1]; }
    ConflictAnswer Answer() const { return answer_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* message_;
    std::array<QPushButton*, 6> buttons_{};
    ConflictAnswer answer_;
};

}  // namespace velorith
