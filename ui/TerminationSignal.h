#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace velorith {

// Closes a window through its ordinary close path when the process gets SIGTERM, SIGINT or
// SIGHUP (a desktop ending its session, kill, Ctrl+C in a terminal), so that the settings are
// saved as on any other close. One instance per process; the signals are handled while it lives.
class TerminationSignal : public QObject {
  public:
    explicit TerminationSignal(QWidget* window);
    ~TerminationSignal() override;

  private:
    void OnSignal();

    QWidget* window_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace velorith
