#include "ui/TerminationSignal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <csignal>

namespace velorith {

namespace {

// The write end for the handler: a signal handler can reach nothing but a static.
int signalWriteEnd = -1;
int signalReadEnd = -1;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// A dialog closed every 50 ms; after a second of dialogs that keep coming, the loops end.
constexpr int kStepMs = 50;
constexpr int kMostSteps = 20;

extern "C" void WriteSignalByte(int) {
    const char byte = 1;
    // Nothing can be done about a full pipe: one byte waiting is enough to close.
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
}

}  // namespace

TerminationSignal::TerminationSignal(QWidget* window) : window_(window) {
    setObjectName(QStringLiteral("terminationSignal"));
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return;
    signalWriteEnd = ends[0];
    signalReadEnd = ends[1];
    notifier_ = new QSocketNotifier(signalReadEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignal::OnSignal);
    struct sigaction action = {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignal::~TerminationSignal() {
    if (!notifier_)
        return;
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
    delete notifier_;
    ::close(signalReadEnd);
    ::close(signalWriteEnd);
    signalReadEnd = signalWriteEnd = -1;
}

void TerminationSignal::OnSignal() {
    char bytes[16];
    while (::read(signalReadEnd, bytes, sizeof bytes) > 0) {
    }
    if (ending_)
        return;
    ending_ = new QTimer(this);
    connect(ending_, &QTimer::timeout, this, &TerminationSignal::EndStep);
    ending_->start(kStepMs);
    EndStep();
}

void TerminationSignal::EndStep() {
    if (++steps_ > kMostSteps) {
        QCoreApplication::exit(0);
        return;
    }
    // Each step closes what is in front. The close is queued, not called: a close that opens a
    // dialog runs that dialog's loop, and this timer fires in it only once this step returned.
    QWidget* front = QApplication::activeModalWidget();
    if (!front && window_->isVisible())
        front = window_;
    if (front)
        QMetaObject::invokeMethod(front, &QWidget::close, Qt::QueuedConnection);
    else
        QCoreApplication::quit();
}

}  // namespace velorith
