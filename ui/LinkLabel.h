#pragma once

#include <QLabel>

namespace velorith {

// A web link drawn as underlined text in the palette's link colour; in its visited-link colour
// (each where readable on the palette's window colour) with a hand pointer while the pointer is
// over it or the keyboard highlights it. A click,
// or Enter or Space while it has the focus, emits Clicked. Screen readers meet it as a link
// whose press action clicks it, and a focused link shows the focus frame.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);
    bool IsHot() const { return hot_; }
    // The hot colour with the hand pointer, or back to the link colour with the arrow.
    void SetHot(bool hot);
    // What a click does; the screen reader's press action comes here.
    void Activate() { emit Clicked(); }

  signals:
    void Clicked();

  protected:
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool hot_ = false;
};

}  // namespace velorith
