#pragma once

#include <QDialog>

#include "app/ConflictQuestions.h"

class QLineEdit;
class QPushButton;

namespace velorith {

// Asks for a new base name of an output file. exec() yields 10 for "Rename", 2 for "Cancel" and
// 0 when closed by the close box or Escape.
class RenameTargetDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kRenameCode = 10;
    static constexpr int kCancelCode = 2;

    explicit RenameTargetDialog(const RenameQuestion& question, QWidget* owner = nullptr);

    QString EditedText() const;
    QLineEdit* NameEdit() const { return edit_; }
    QPushButton* RenameButton() const { return rename_; }
    QPushButton* CancelButton() const { return cancel_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLineEdit* edit_;
    QPushButton* rename_;
    QPushButton* cancel_;
};

}  // namespace velorith
