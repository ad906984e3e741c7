// A termination signal ends the program even while a message or question waits for a person
// who is not there (a desktop ending its session).
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "ui/TerminationSignal.h"

using namespace velorith;

namespace {

// A window whose close shows a message first, as the main window's does when its settings
// cannot be written; with refusing set, it asks a question and stays open, every time.
class AskingWindow : public QWidget {
  public:
    explicit AskingWindow(bool refusing) : refusing_(refusing) {}
    int Asked = 0;

  protected:
    void closeEvent(QCloseEvent* event) override {
        ++Asked;
        QMessageBox box(QMessageBox::Warning, "Velorith", "Cannot write the settings file.",
                        refusing_ ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, this);
        const int answer = box.exec();
        if (refusing_ || answer == QMessageBox::Yes)
            event->ignore();
        else
            event->accept();
    }

  private:
    bool refusing_;
};

}  // namespace

class TerminationSignalTest : public QObject {
    Q_OBJECT

  private slots:
    void endsThroughTheMessagesTheCloseShows_data() {
        QTest::addColumn<bool>("refusing");
        QTest::addColumn<bool>("openBefore");
        QTest::newRow("message on close") << false << false;
        QTest::newRow("a dialog already open") << false << true;
        QTest::newRow("close refused again and again") << true << false;
    }

    void endsThroughTheMessagesTheCloseShows() {
        QFETCH(bool, refusing);
        QFETCH(bool, openBefore);
        AskingWindow window(refusing);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TerminationSignal termination(&window);
        QMessageBox* earlier = nullptr;
        if (openBefore) {
            earlier = new QMessageBox(QMessageBox::Information, "About", "About", QMessageBox::Ok,
                                      &window);
            QTimer::singleShot(0, earlier, [earlier] { earlier->exec(); });
        }
        QTimer::singleShot(100, [] { std::raise(SIGTERM); });
        // Without the fix the program waits for an answer: this ends the test instead.
        bool stuck = false;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [&stuck] {
            stuck = true;
            QCoreApplication::exit(3);
        });
        guard.start(10000);
        const int status = QApplication::exec();
        QVERIFY(!stuck);
        QCOMPARE(status, 0);
        QVERIFY(window.Asked >= 1);
        if (!refusing)
            QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TerminationSignalTest)
#include "TerminationSignalTest.moc"
