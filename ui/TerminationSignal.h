#pragma once

#include <QObject>

class QSocketNotifier;
class QTimer;
class QWidget;

namespace velorith {

// Closes a window through its ordinary close path when the process gets SIGTERM, SIGINT or
// SIGHUP (a desktop ending its session, kill, Ctrl+C in a terminal), so that the settings are
// saved as on any other close. Nobody is there to answer a question or message then: each one
// open, or opened by the close, is closed in turn, and what still holds on after a second
// ends with the event loops. One instance per process; the signals are handled while it lives.
class TerminationSignal : public QObject {
  public:
    explicit TerminationSignal(QWidget* window);
    ~TerminationSignal() override;

  private:
    void OnSignal();
    void EndStep();

    QWidget* window_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* ending_ = nullptr;
    int steps_ = 0;
};

}  // namespace velorith
