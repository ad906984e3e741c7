#pragma once

#include <QObject>
#include <vector>

class QWidget;

namespace velorith {

// The fixed Tab order of a dialog: Tab with Shift alone steps backwards, Tab with any other
// modifier forwards, wrapping round and skipping controls that are disabled or hidden. With no
// control of the ring focused, Tab goes to the first and Shift+Tab to the last. Enter on a
// button or check box clicks it (a check box toggles, as a click would).
class DialogFocusRing : public QObject {
  public:
    // Watches the dialog and every control of the ring.
    DialogFocusRing(QWidget* dialog, std::vector<QWidget*> ring);

    // Where Tab leads from current (null or outside the ring: from none).
    QWidget* Step(QWidget* current, bool forward) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* dialog_;
    std::vector<QWidget*> ring_;
};

}  // namespace velorith
