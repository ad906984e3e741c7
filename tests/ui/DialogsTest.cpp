// The dialogs of the conversions, driven with keys: the target-exists question in both forms,
// the rename question, the progress dialog, where the questions and messages open; and the file
// dialogs' filters.
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "UiTestSupport.h"
#include "batch/OutputConflicts.h"
#include "ui/FileDialogs.h"
#include "ui/PercentBar.h"
#include "ui/ProgressDialog.h"
#include "ui/RenameTargetDialog.h"
#include "ui/TargetExistsDialog.h"

using namespace velorith;
using namespace velorith::test;

// Registered so the data tables can carry these enums in their columns.
Q_DECLARE_METATYPE(velorith::ConflictForm)
Q_DECLARE_METATYPE(velorith::ConflictAnswer)

namespace {

// Runs keys against the focused control once the modal dialog is up.
void WhenShown(std::function<void(QWidget* dialog)> keys) {
    // Queued with zero delay, so it runs inside the modal loop that the asking call opens and
    // blocks in. The dialog is looked for only then.
    QTimer::singleShot(0, [keys] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Polls until a modal dialog is active. A failed check returns from this lambda, not from
        // the test function.
        QTRY_VERIFY(dialog = QApplication::activeModalWidget());
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        keys(dialog);
    });
}

// Sends the key to whatever holds focus, so each key follows the dialog's own tab order.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

// Notes where the modal dialog opened, then closes it as its close box would.
void CloseWhenShown(QRect& where) {
    // The frame is noted before reject closes the dialog. With no modal dialog up, where stays an
    // empty, invalid QRect, which callers check. where must outlive the asking call.
    QTimer::singleShot(0, [&where] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        where = dialog->frameGeometry();
        dialog->reject();
    });
}

}  // namespace

// Each private slot is one test. A slot ending in _data fills the rows that its namesake then runs
// once each.
class DialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void targetExistsAnswers_data();
    void targetExistsAnswers();
    void targetExistsSingleFormHidesTheAllButtons();
    void renameIsConfirmedWithTheEditedName();
    void renameEnterInTheEditBoxConfirms_data();
    void renameEnterInTheEditBoxConfirms();
    void renameCancelled();
    void progressPercentLabelsTakeTheSelectionColourAbove50();
    void progressBarsRepaintWholeAtEachPercent();
    void progressCancelEscapeAndCloseBoxOnlyAskToStop();
    void targetQuestionOpensBesideTheProgress_data();
    void targetQuestionOpensBesideTheProgress();
    void targetQuestionWithoutRoomBesideCentresOverTheProgress();
    void messagesCentreOverTheWindow_data();
    void messagesCentreOverTheWindow();
    void nameFilters_data();
    void nameFilters();
};

// tabs counts presses from button 1, which holds focus on opening, and -1 means Escape instead of
// Return. The batch form's six buttons form a ring, so six Tabs come back to Overwrite. The single
// form skips its three hidden buttons, so three Tabs do.
void DialogsTest::targetExistsAnswers_data() {
    QTest::addColumn<ConflictForm>("form");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<ConflictAnswer>("expected");
    const int none = Qt::NoModifier;
    const ConflictForm batch = ConflictForm::BatchForm;
    const ConflictForm single = ConflictForm::SingleForm;
    QTest::newRow("batch: Enter at once overwrites")
        << batch << 0 << none << ConflictAnswer::Overwrite;
    QTest::newRow("batch: button 2 Skip") << batch << 1 << none << ConflictAnswer::Skip;
    QTest::newRow("batch: button 3 Rename") << batch << 2 << none << ConflictAnswer::Rename;
    QTest::newRow("batch: button 4 Overwrite All")
        << batch << 3 << none << ConflictAnswer::OverwriteAll;
    QTest::newRow("batch: button 5 Skip All") << batch << 4 << none << ConflictAnswer::SkipAll;
    QTest::newRow("batch: button 6 Cancel All") << batch << 5 << none << ConflictAnswer::CancelAll;
    QTest::newRow("batch: the ring wraps") << batch << 6 << none << ConflictAnswer::Overwrite;
    // One Shift+Tab from button 1 wraps back to the last button.
    QTest::newRow("batch: Shift+Tab goes to the last")
        << batch << 1 << int(Qt::ShiftModifier) << ConflictAnswer::CancelAll;
    // Ctrl+Tab is sent as Key_Tab with Control held and still moves forward.
    QTest::newRow("batch: Ctrl+Tab moves forward")
        << batch << 1 << int(Qt::ControlModifier) << ConflictAnswer::Skip;
    QTest::newRow("single: Enter at once overwrites")
        << single << 0 << none << ConflictAnswer::Overwrite;
    QTest::newRow("single: button 2 Rename") << single << 1 << none << ConflictAnswer::Rename;
    QTest::newRow("single: button 3 Cancel") << single << 2 << none << ConflictAnswer::Cancel;
    QTest::newRow("single: the ring skips hidden buttons")
        << single << 3 << none << ConflictAnswer::Overwrite;
    QTest::newRow("single: Shift+Tab goes to Cancel")
        << single << 1 << int(Qt::ShiftModifier) << ConflictAnswer::Cancel;
    QTest::newRow("single: Escape closes") << single << -1 << none << ConflictAnswer::Cancel;
}

// The keys are queued before the asking call, which blocks in the dialog until Return or Escape
// closes it. The answer it returns is then compared.
void DialogsTest::targetExistsAnswers() {
    QFETCH(ConflictForm, form);
    QFETCH(int, tabs);
    QFETCH(int, modifiers);
    QFETCH(ConflictAnswer, expected);
    UiStrings texts;
    QtPrompts prompts;
    WhenShown([&](QWidget* dialog) {
        auto* question = qobject_cast<TargetExistsDialog*>(dialog);
        QVERIFY(question);
        QCOMPARE(QApplication::focusWidget(), question->Button(1));
        if (tabs < 0) {
            Press(Qt::Key_Escape);
            return;
        }
        for (int i = 0; i < tabs; ++i)
            Press(modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab,
                  Qt::KeyboardModifiers(modifiers));
        Press(Qt::Key_Return);
    });
    QCOMPARE(prompts.AskTargetExistsDialog(MakeTargetExistsQuestion("/site/page.js", form, texts)),
             expected);
}

// The dialog is shown, without a modal loop, because isVisible reports false for children of a
// hidden window. The texts and the visibility of all six buttons are then checked.
void DialogsTest::targetExistsSingleFormHidesTheAllButtons() {
    UiStrings texts;
    const TargetExistsQuestion question =
        MakeTargetExistsQuestion("/site/page.js", ConflictForm::SingleForm, texts);
    TargetExistsDialog dialog(question);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("Target file exists!"));
    QCOMPARE(dialog.findChild<QLabel*>("messageLabel")->text(),
             QString("File with filename \"/site/page.js\" already exists! Do you want to "
                     "overwrite it?"));
    const char* texts3[] = {"Overwrite", "Rename", "Cancel"};
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(dialog.Button(i)->isVisible());
        QCOMPARE(dialog.Button(i)->text(), QString(texts3[i - 1]));
    }
    for (int i = 4; i <= 6; ++i)
        QVERIFY(!dialog.Button(i)->isVisible());
}

// The edit opens focused with only the base name selected, so typing replaces "page" and keeps
// ".js". AskNewName writes the edited path back into path and returns true.
void DialogsTest::renameIsConfirmedWithTheEditedName() {
    UiStrings texts;
    QtPrompts prompts;
    WhenShown([](QWidget* dialog) {
        auto* rename = qobject_cast<RenameTargetDialog*>(dialog);
        QVERIFY(rename);
        QCOMPARE(QApplication::focusWidget(), rename->NameEdit());
        QCOMPARE(rename->NameEdit()->selectedText(), QString("page"));
        QTest::keyClicks(rename->NameEdit(), "new");
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rename->RenameButton());
        Press(Qt::Key_Return);
    });
    std::string path = "/site/page.js";
    QVERIFY(AskNewName(path, texts, prompts));
    QCOMPARE(path, std::string("/site/new.js"));
}

void DialogsTest::renameEnterInTheEditBoxConfirms_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // Qt reports the keypad key as Key_Enter with KeypadModifier, unlike Return.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void DialogsTest::renameEnterInTheEditBoxConfirms() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    UiStrings texts;
    QtPrompts prompts;
    // Focus goes once round the ring back to the edit box first, so Enter is tested there after
    // the buttons have held focus.
    WhenShown([key, modifiers](QWidget* dialog) {
        // The ring: edit box, Rename, Cancel, and round again.
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("cancelButton"));
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("nameEdit"));
        // The whole name is selected so the typed text replaces it, giving fresh.js.
        qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "fresh");
        Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Left open, the dialog would wait for ever: close it so the test fails instead.
        const bool closed = !dialog->isVisible();
        if (!closed)
            qobject_cast<QDialog*>(dialog)->reject();
        QVERIFY(closed);
    });
    std::string path = "/site/page.js";
    QVERIFY(AskNewName(path, texts, prompts));
    QCOMPARE(path, std::string("/site/fresh.js"));
}

void DialogsTest::renameCancelled() {
    UiStrings texts;
    RenameTargetDialog dialog(MakeRenameQuestion("/site/page.js", texts));
    // The click is queued so it fires inside the loop that exec runs. exec then returns the
    // dialog's own cancel code, which is compared.
    QTimer::singleShot(0, &dialog, [&] { dialog.CancelButton()->click(); });
    QCOMPARE(dialog.exec(), RenameTargetDialog::kCancelCode);
    QCOMPARE(dialog.windowTitle(), QString("Rename Output File"));
}

// 50 and 51 sit on either side of the colour switch. At 50 the label keeps the window text colour,
// and at 51 it takes the highlighted text colour. A position of 250 is clamped to 100.
void DialogsTest::progressPercentLabelsTakeTheSelectionColourAbove50() {
    ProgressDialog dialog{UiStrings{}};
    QCOMPARE(dialog.windowTitle(), QString("Progress"));
    QCOMPARE(dialog.FileBar()->PercentLabel()->text(), QString("0%"));
    dialog.FileBar()->SetPosition(50);
    dialog.OverallBar()->SetPosition(51);
    // The engine refreshes through the per-file bar; both labels follow, at the next pass of
    // the event loop.
    dialog.FileBar()->RefreshPercentLabels();
    QCoreApplication::processEvents();
    // The palette's text colour beside the fill, its selected-text colour over it.
    const auto shown = [](QLabel* label) {
        return label->palette().color(label->foregroundRole());
    };
    const QPalette palette = QApplication::palette();
    QCOMPARE(dialog.FileBar()->PercentLabel()->text(), QString("50%"));
    QCOMPARE(shown(dialog.FileBar()->PercentLabel()), palette.color(QPalette::WindowText));
    QCOMPARE(dialog.OverallBar()->PercentLabel()->text(), QString("51%"));
    QCOMPARE(shown(dialog.OverallBar()->PercentLabel()), palette.color(QPalette::HighlightedText));
    dialog.OverallBar()->SetPosition(250);
    QCOMPARE(dialog.OverallBar()->Position(), 100);
}

// Moved a percent at a time (as a long file's share read moves it), a bar is painted whole at
// each step: it once painted only the part behind its label, so its fill stood still.
void DialogsTest::progressBarsRepaintWholeAtEachPercent() {
    ProgressDialog dialog{UiStrings{}};
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Collects the rectangle of each paint event. Returning false lets the bar paint as usual.
    class PaintedRects : public QObject {
      public:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                Rects << static_cast<QPaintEvent*>(event)->rect();
            return false;
        }
        QList<QRect> Rects;
    } painted;
    PercentBar* bar = dialog.FileBar();
    bar->installEventFilter(&painted);
    QCoreApplication::processEvents();
    for (int position = 1; position <= 20; ++position) {
        // Cleared at each step, so paints left from showing never count. Each percent must bring
        // its own paint that covers the whole bar rect.
        painted.Rects.clear();
        bar->SetPosition(position);
        bar->RefreshPercentLabels();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const bool whole = std::any_of(painted.Rects.begin(), painted.Rects.end(),
                                       [&](const QRect& r) { return r.contains(bar->rect()); });
        QVERIFY2(whole, qPrintable(QString("at %1 %").arg(position)));
    }
}

// The dialog is kept on top and is not modal. The Cancel button, Escape and close each emit
// CancelRequested, three in all, yet the dialog stays shown. Only Finish hides it, and Finish adds
// no request.
void DialogsTest::progressCancelEscapeAndCloseBoxOnlyAskToStop() {
    ProgressDialog dialog{UiStrings{}};
    QSignalSpy cancels(&dialog, &ProgressDialog::CancelRequested);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!dialog.isModal());
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    QCOMPARE(cancels.count(), 3);
    QVERIFY(dialog.isVisible());
    dialog.Finish();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(cancels.count(), 3);
}

void DialogsTest::targetQuestionOpensBesideTheProgress_data() {
    QTest::addColumn<bool>("atTheRightEdge");
    QTest::newRow("room on the right") << false;
    QTest::newRow("no room on the right: on the left") << true;
}

// A progress dialog too wide to leave room on either side: the question once went against the
// screen's left edge, away from everything.
void DialogsTest::targetQuestionWithoutRoomBesideCentresOverTheProgress() {
    // The progress is made 500 pixels narrower than the screen and put 250 pixels in from its
    // left, so neither side has room. The question must then stay on screen with its centre within
    // 8 pixels of the progress centre.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ProgressDialog progress{UiStrings{}};
    progress.setMinimumWidth(screen.width() - 500);
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    const int x = screen.left() + 250;
    progress.move(x, 100);
    // Waits until the window system has applied the move before measuring.
    QTRY_COMPARE(progress.frameGeometry().left(), x);
    UiStrings texts;
    QtPrompts prompts(&progress);
    QRect asked;
    // Queued before the asking call, so it runs inside the question's loop. asked stays invalid if
    // nothing opened.
    CloseWhenShown(asked);
    prompts.AskTargetExistsDialog(
        MakeTargetExistsQuestion("/site/page.js", ConflictForm::BatchForm, texts));
    QVERIFY(asked.isValid());
    QVERIFY(screen.contains(asked));
    QVERIFY2((asked.center() - progress.frameGeometry().center()).manhattanLength() <= 8,
             qPrintable(QString("question at %1,%2").arg(asked.x()).arg(asked.y())));
    progress.Finish();
}

// The question must open level with the progress top, not overlapping it and on screen. It goes
// right of the progress when there is room, and left of it when the progress sits near the right
// edge.
void DialogsTest::targetQuestionOpensBesideTheProgress() {
    QFETCH(bool, atTheRightEdge);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A narrow screen fails this check rather than skipping the test.
    QVERIFY2(screen.width() >= 1200, "needs the wide offscreen screen the test is run with");
    ProgressDialog progress{UiStrings{}};
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    // Example: with the screen from 0 to 1199 and a 400-pixel frame, x is 1199 - 400 - 20 = 779,
    // which leaves 20 pixels on the right.
    const int x = atTheRightEdge ? screen.right() - progress.frameGeometry().width() - 20 : 40;
    progress.move(x, 100);
    QTRY_COMPARE(progress.frameGeometry().left(), x);
    UiStrings texts;
    QtPrompts prompts(&progress);
    QRect asked;
    CloseWhenShown(asked);
    prompts.AskTargetExistsDialog(
        MakeTargetExistsQuestion("/site/page.js", ConflictForm::BatchForm, texts));
    const QRect shown = progress.frameGeometry();
    QVERIFY2(asked.isValid() && !asked.intersects(shown),
             qPrintable(QString("question %1,%2 %3x%4 over progress")
                            .arg(asked.x())
                            .arg(asked.y())
                            .arg(asked.width())
                            .arg(asked.height())));
    QCOMPARE(asked.top(), shown.top());
    QVERIFY(screen.contains(asked));
    // True only when the question lies wholly right of the progress, which the right-edge row must
    // not do.
    QCOMPARE(asked.left() > shown.right(), !atTheRightEdge);
    progress.Finish();
}

void DialogsTest::messagesCentreOverTheWindow_data() {
    QTest::addColumn<bool>("windowShown");
    QTest::newRow("during start-up: where the window will appear") << false;
    QTest::newRow("over the shown window") << true;
}

// Before show, the expected middle is the centre of the screen's free area. Once the window is
// shown and moved, it is the centre of the window's frame.
void DialogsTest::messagesCentreOverTheWindow() {
    QFETCH(bool, windowShown);
    QWidget window;
    window.resize(500, 400);
    if (windowShown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.move(30, 40);
        QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(30, 40));
    }
    const QPoint middle = windowShown ? window.frameGeometry().center()
                                      : window.screen()->availableGeometry().center();
    QtPrompts prompts(&window);
    QRect box;
    CloseWhenShown(box);
    // Such as a language file that cannot be found while the window starts.
    prompts.ShowErrorMessage("File with filename \"Deutsch.lng\" not found!");
    // The box is placed by its frame; the frame's margins aside, the middles meet.
    const QPoint boxMiddle = box.center();
    QVERIFY2(box.isValid() && (boxMiddle - middle).manhattanLength() <= 8,
             qPrintable(QString("box centre %1,%2, expected %3,%4")
                            .arg(boxMiddle.x())
                            .arg(boxMiddle.y())
                            .arg(middle.x())
                            .arg(middle.y())));
}

// Filters come as pairs of label and patterns separated by "|", with the patterns split by ";".
// QtNameFilters puts each pattern list in brackets after its label, separated by spaces. "*.*"
// turns into "*", and the trailing ";" adds no empty pattern.
void DialogsTest::nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("open") << "HTML files (*.htm, *.html)|*.htm; *.html|All Files (*.*)|*.*"
                          << QStringList{"HTML files (*.htm, *.html) (*.htm *.html)",
                                         "All Files (*.*) (*)"};
    QTest::newRow("save") << "Script Files (*.js)|*.js;"
                          << QStringList{"Script Files (*.js) (*.js)"};
}

void DialogsTest::nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(QtNameFilters(filter.toStdString()), expected);
}

// QTEST_MAIN makes the QApplication the dialogs need and runs every private slot in order.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
