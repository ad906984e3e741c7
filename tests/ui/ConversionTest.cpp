/*
 * A Qt test program whose class holds no test slots.
 */
#include <QTest>
class ConversionTest : public QObject {
    Q_OBJECT
};
QTEST_MAIN(ConversionTest)
#include "ConversionTest.moc"
