#include <QTest>
class FilesListPageTest : public QObject {
    Q_OBJECT
};
QTEST_MAIN(FilesListPageTest)
#include "FilesListPageTest.moc"
