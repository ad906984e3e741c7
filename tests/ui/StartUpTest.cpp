#include <QTest>
class StartUpTest : public QObject {
    Q_OBJECT
};
QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
