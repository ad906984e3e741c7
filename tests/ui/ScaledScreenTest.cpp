// A 1280x800 screen at 150 % (853x533 in the window's pixels), in every shipped language: the
// main window and the template editor fit on it with room for a frame, and the editor can be
// resized, its multi-line boxes taking the room.
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "UiTestSupport.h"
#include "ui/TemplateEditorDialog.h"

using namespace velorith;
using namespace velorith::test;

namespace {

// Room a title bar and border take at most, in the window's pixels.
const QSize kFrame(8, 40);

// Each test compares sizes against the primary screen's available geometry, which the test run is
// expected to set small. A size passes when the larger of a widget's minimumSizeHint and
// minimumSize, plus kFrame, fits that free area. Each language row starts its own WindowFixture
// whose settings text selects that language. The editor is measured from a zero-delay timer, which
// fires only once RunTemplatesEditor has shown it modally; that callback closes it again so the
// call can return. Sized turns a size into text such as "853x533" for failure messages.
QString Sized(const QSize& size) {
    return QString("%1x%2").arg(size.width()).arg(size.height());
}

}  // namespace

class ScaledScreenTest : public QObject {
    Q_OBJECT
  private slots:
    void theScreenIsTheSmallOne();
    void templateEditorFitsAndResizes_data();
    void templateEditorFitsAndResizes();
    void mainWindowFits_data();
    void mainWindowFits();
};

// 1280/1.5 is 853.33 and 800/1.5 is 533.33, so the bounds allow one pixel of rounding on each
// side; a larger screen would make every other test here pass too easily.
void ScaledScreenTest::theScreenIsTheSmallOne() {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(free.width() <= 854 && free.height() <= 534, qPrintable(Sized(free.size())));
}

void ScaledScreenTest::templateEditorFitsAndResizes_data() {
    QTest::addColumn<QString>("language");
    for (const QString& language : ShippedLanguages())
        QTest::newRow(qPrintable(language)) << language;
}

void ScaledScreenTest::templateEditorFitsAndResizes() {
    QFETCH(QString, language);
    // Settings are given as INI text with CRLF line ends; only Language differs between rows.
    WindowFixture fixture(
        {.Settings = "[Velorith]\r\nLanguage=" + language.toStdString() + "\r\n"});
    MainWindow& window = fixture.Start();
    const QRect free = window.screen()->availableGeometry();
    QSize minimum;
    QRect opened;
    bool grew = false;
    // Queued before the modal call below and run inside its event loop, so the open editor is
    // found as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QTRY_VERIFY(editor = qobject_cast<QDialog*>(QApplication::activeModalWidget()));
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        // The smallest size the layout and any explicit minimum both allow: expandedTo takes the
        // larger width and the larger height.
        minimum = editor->minimumSizeHint().expandedTo(editor->minimumSize());
        opened = editor->frameGeometry();
        auto* top = Find<QPlainTextEdit>(*editor, "addTopBox");
        const int before = top->height();
        // 120 extra pixels of height; processEvents lets the layout hand them out before the top
        // box is measured again.
        editor->resize(editor->size() + QSize(0, 120));
        QApplication::processEvents();
        grew = top->height() > before;
        // Closing the dialog makes RunTemplatesEditor return, so the checks below see the values
        // captured here.
        editor->reject();
    });
    window.RunTemplatesEditor();
    QVERIFY2(minimum.isValid() && minimum.width() + kFrame.width() <= free.width() &&
                 minimum.height() + kFrame.height() <= free.height(),
             qPrintable(Sized(minimum) + " on " + Sized(free.size())));
    QVERIFY2(free.contains(opened), qPrintable(Sized(opened.size())));
    QVERIFY(grew);
    // Installed, the editor offers to restore the shipped templates: one button more.
    TemplateEditorDialog installed(window.TemplatesFolder(), window.TemplateList(), window.Texts(),
                                   {fixture.Prompts, fixture.Dialogs, fixture.Desktop}, &window);
    // Setting a shipped templates folder adds the restore button, which can raise the minimum, so
    // it is measured separately.
    installed.SetShippedTemplatesFolder(fixture.Path("Templates/"));
    const QSize withRestore = installed.minimumSizeHint().expandedTo(installed.minimumSize());
    QVERIFY2(withRestore.width() + kFrame.width() <= free.width() &&
                 withRestore.height() + kFrame.height() <= free.height(),
             qPrintable(Sized(withRestore) + " with the restore button"));
}

void ScaledScreenTest::mainWindowFits_data() {
    // Same rows, one per shipped language.
    templateEditorFitsAndResizes_data();
}

void ScaledScreenTest::mainWindowFits() {
    QFETCH(QString, language);
    WindowFixture fixture(
        {.Settings = "[Velorith]\r\nLanguage=" + language.toStdString() + "\r\n"});
    MainWindow& window = fixture.Start();
    const QRect free = window.screen()->availableGeometry();
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
    QVERIFY2(minimum.width() + kFrame.width() <= free.width() &&
                 minimum.height() + kFrame.height() <= free.height(),
             qPrintable(Sized(minimum)));
    QVERIFY2(free.contains(window.frameGeometry()), qPrintable(Sized(window.size())));
}

QTEST_MAIN(ScaledScreenTest)
#include "ScaledScreenTest.moc"
