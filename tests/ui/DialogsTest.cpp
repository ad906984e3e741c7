#include <QTest>
class DialogsTest : public QObject {
    Q_OBJECT
};
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
