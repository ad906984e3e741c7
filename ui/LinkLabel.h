#pragma once

#include <QLabel>

namespace velorith {

// A web link drawn as blue underlined text; red with a hand pointer while the pointer is over
// it; a click emits Clicked.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);
    bool IsHot() const { return hot_; }
    // Red with the hand pointer, or back to blue with the arrow (also the keyboard highlight).
    void SetHot(bool hot);

  signals:
    void Clicked();

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool hot_ = false;
};

}  // namespace velorith
