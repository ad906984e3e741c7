#pragma once

#include <QToolButton>

namespace velorith {

// A small picture button beside a file field; Enter or Return while it has the focus clicks it.
class ImageButton : public QToolButton {
    Q_OBJECT
  public:
    explicit ImageButton(const QIcon& icon, QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace velorith
