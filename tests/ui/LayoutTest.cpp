// How the window uses its room and where it and its dialogs open: the list's columns, the Single
// File page's tip, one font size, the size and place kept between sessions, dialogs centred over
// their owner on the owner's screen, a dark palette reaching every text, and the editors' font
// when the one asked for is not installed. Run on two side-by-side offscreen screens.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "UiTestSupport.h"
#include "config/Settings.h"
#include "ui/AboutDialog.h"
#include "ui/CodeEditor.h"
#include "ui/FontDialogs.h"
#include "ui/LinkLabel.h"
#include "ui/PercentBar.h"
#include "ui/ProgressDialog.h"
#include "ui/UiLook.h"

using namespace velorith;
using namespace velorith::test;

namespace {

// Notes where the next modal dialog opened, then closes it.
void NoteWhenShown(QRect& where, QScreen*& on) {
    // The lambda is queued so that it runs inside the modal loop of the call that follows.
    // QTRY_VERIFY polls until a modal widget exists. The frame geometry, frame included, and the
    // screen are noted before the widget is closed, so the call returns. where and on are captured
    // by reference and must outlive that call. where stays an invalid rect if nothing opens.
    QTimer::singleShot(0, [&where, &on] {
        QWidget* dialog = QApplication::activeModalWidget();
        QTRY_VERIFY(dialog = QApplication::activeModalWidget());
        where = dialog->frameGeometry();
        on = dialog->screen();
        if (auto* shown = qobject_cast<QDialog*>(dialog))
            shown->reject();
        else
            dialog->close();
    });
}

// The sum of all column widths, compared with the viewport's width to show no empty band is left.
int ColumnsWidth(QTableView* view) {
    int sum = 0;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        sum += view->columnWidth(column);
    return sum;
}

// Every colour of every group and role of palette.
QList<QRgb> PaletteColours(const QPalette& palette) {
    // QColor::rgb() always sets alpha to 255, so colours are compared without their alpha.
    QList<QRgb> colours;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            colours << palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)).rgb();
    return colours;
}

// Contrast ratio of two colours from their relative luminance, as in WCAG: channels are
// linearised, then weighted. The ratio runs from 1 for equal colours to 21 for black on white, (1
// + 0.05) / (0 + 0.05).
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Fails on a shown widget of root whose text or ground is a colour the application's palette
// does not hold: a colour written into the code.
void ExpectPaletteColoursOnly(QWidget& root, const QString& where) {
    // Every colour of the application palette, in any group and role, is allowed. Any other colour
    // must have been set in code.
    const QList<QRgb> allowed = PaletteColours(QApplication::palette());
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : widgets) {
        // Children hidden relative to root are skipped. Root itself is always checked.
        if (!widget->isVisibleTo(&root) && widget != &root)
            continue;
        const QPalette& palette = widget->palette();
        // Four roles are checked for each widget: its own foreground and background roles, plus
        // Text and WindowText, which may differ from those two.
        for (QPalette::ColorRole role : {widget->foregroundRole(), widget->backgroundRole(),
                                         QPalette::Text, QPalette::WindowText}) {
            const QColor colour = palette.color(role);
            QVERIFY2(
                allowed.contains(colour.rgb()),
                qPrintable(QString("%1: %2 (%3) role %4 is %5")
                               .arg(where, widget->objectName(), widget->metaObject()->className())
                               .arg(int(role))
                               .arg(colour.name())));
        }
    }
}

// Sets the dark palette for one test and puts back the kept palette on destruction, even when a
// QVERIFY returns early from the test.
struct DarkPaletteScope {
    DarkPaletteScope() : kept(QApplication::palette()) { QApplication::setPalette(DarkPalette()); }
    ~DarkPaletteScope() { QApplication::setPalette(kept); }
    QPalette kept;
};

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT
  private slots:
    void listColumnsShareTheWidth_data();
    void listColumnsShareTheWidth();
    void singleFilePageGivesItsRoomToTheTip();
    void tipTextHasTheWindowsFont();
    void windowPlaceIsKeptBetweenSessions_data();
    void windowPlaceIsKeptBetweenSessions();
    void dialogsOpenCentredOverTheirOwner_data();
    void dialogsOpenCentredOverTheirOwner();
    void darkPaletteReachesEveryText();
    void titleAndLinksTakeThePalettesColours();
    void editorFontFallsBackToAFixedPitchFace_data();
    void editorFontFallsBackToAFixedPitchFace();
    void fontDialogOpensOnTheFaceInUse();
};

void LayoutTest::listColumnsShareTheWidth_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("a few files") << 3;
    // 40 rows bring up a vertical scroll bar, which narrows the viewport the columns must fill.
    QTest::newRow("a scroll bar's worth") << 40;
}

void LayoutTest::listColumnsShareTheWidth() {
    QFETCH(int, rows);
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kFilesListPage);
    std::vector<std::string> paths;
    for (int i = 0; i < rows; ++i) {
        paths.push_back(fixture.Path("page" + std::to_string(i) + ".html"));
        WriteHtml(paths.back(), {"x"});
    }
    window.Files().AddPathsToList(paths);
    auto* view = Find<QTableView>(window, "filesList");
    // Lets the view lay out the new rows before widths are read.
    QApplication::processEvents();
    // The columns fill the list at every width: no empty band right of them.
    QTRY_COMPARE(ColumnsWidth(view), view->viewport()->width());
    const int name = view->columnWidth(0);
    const int path = view->columnWidth(1);
    // After the window grows by 600 pixels, the first two columns must each grow by more than 150,
    // and column 0 is set to stretch.
    window.resize(window.size() + QSize(600, 0));
    QTRY_COMPARE(ColumnsWidth(view), view->viewport()->width());
    QVERIFY2(view->columnWidth(0) > name + 150,
             qPrintable(QString("%1 -> %2").arg(name).arg(view->columnWidth(0))));
    QVERIFY(view->columnWidth(1) > path + 150);
    QCOMPARE(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
}

void LayoutTest::singleFilePageGivesItsRoomToTheTip() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // A tip that may grow, and the template selector's label, still open the window at its
    // designed width.
    QCOMPARE(window.width(), 632);
    auto* tip = Find<QPlainTextEdit>(window, "tipText");
    auto* page = Find<QWidget>(window, "singleFilePage");
    auto* promotion = Find<QWidget>(window, "promotionFrame");
    QApplication::processEvents();
    const int before = tip->height();
    // Of 240 extra pixels of height, the tip must take at least 200.
    window.resize(window.size() + QSize(0, 240));
    QTRY_VERIFY(tip->height() >= before + 200);
    // Nothing but the page's margin below the last row.
    QVERIFY2(page->height() - promotion->geometry().bottom() <= 12,
             qPrintable(QString("%1 below").arg(page->height() - promotion->geometry().bottom())));
}

void LayoutTest::tipTextHasTheWindowsFont() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // The tip uses the same pixel size and family as three other widgets of the page, and it is
    // not bold.
    const QFontInfo tip(Find<QPlainTextEdit>(window, "tipText")->font());
    for (const char* other : {"inputFileField", "promotionLabel", "outputFileField"}) {
        const QFontInfo shown(Find<QWidget>(window, other)->font());
        QCOMPARE(tip.pixelSize(), shown.pixelSize());
        QCOMPARE(tip.family(), shown.family());
    }
    QVERIFY(!tip.bold());
}

void LayoutTest::windowPlaceIsKeptBetweenSessions_data() {
    QTest::addColumn<int>("screenIndex");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("maximized");
    // The last row maximises on the second screen, where only the normal size can be saved.
    QTest::newRow("first screen") << 0 << QPoint(120, 90) << false;
    QTest::newRow("second screen") << 1 << QPoint(200, 150) << false;
    QTest::newRow("maximized keeps the normal size") << 1 << QPoint(60, 70) << true;
}

void LayoutTest::windowPlaceIsKeptBetweenSessions() {
    QFETCH(int, screenIndex);
    QFETCH(QPoint, offset);
    QFETCH(bool, maximized);
    // at() needs both offscreen screens. The corner is an offset from the available top-left of
    // the chosen screen.
    QScreen* target = QGuiApplication::screens().at(screenIndex);
    const QPoint corner = target->availableGeometry().topLeft() + offset;
    const QSize size(820, 590);
    std::string saved;
    {
        // The first session ends at the close of this block, so the second one starts only from
        // the settings text it wrote.
        WindowFixture fixture;
        MainWindow& window = fixture.Start();
        window.move(corner);
        window.resize(size);
        QTRY_COMPARE(window.pos(), corner);
        QTRY_COMPARE(window.size(), size);
        if (maximized) {
            window.showMaximized();
            QTRY_VERIFY(window.isMaximized());
        }
        window.close();
        saved = fixture.SettingsText();
    }
    // The saved text holds the normal size with CRLF line ends, even in the maximised row.
    QVERIFY2(Contains(saved, "WindowWidth=820\r\nWindowHeight=590\r\n"), saved.c_str());
    QVERIFY(Contains(saved, std::string("WindowMaximized=") + (maximized ? "1" : "0")));
    WindowFixture next({.Settings = saved});
    MainWindow& window = next.Start();
    QCOMPARE(window.screen(), target);
    if (maximized) {
        QTRY_VERIFY(window.isMaximized());
        // For a maximised window, normalGeometry is the restore size, which must be the saved one.
        QCOMPARE(window.normalGeometry().size(), size);
    } else {
        QTRY_COMPARE(window.pos(), corner);
        QCOMPARE(window.size(), size);
    }
}

void LayoutTest::dialogsOpenCentredOverTheirOwner_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("screenIndex");
    // Eight dialogs on each of two screens give sixteen rows.
    for (const char* dialog : {"about", "options", "template editor", "progress", "error",
                               "question", "target exists", "rename"}) {
        QTest::newRow(qPrintable(QString("%1 on the first screen").arg(dialog)))
            << QString(dialog) << 0;
        QTest::newRow(qPrintable(QString("%1 on the second screen").arg(dialog)))
            << QString(dialog) << 1;
    }
}

void LayoutTest::dialogsOpenCentredOverTheirOwner() {
    QFETCH(QString, dialog);
    QFETCH(int, screenIndex);
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    QScreen* target = QGuiApplication::screens().at(screenIndex);
    const QPoint corner = target->availableGeometry().topLeft() + QPoint(150, 100);
    // The owner is moved to the target screen before the dialog opens, so the dialog must follow
    // it there.
    window.move(corner);
    QTRY_COMPARE(window.pos(), corner);
    QTRY_COMPARE(window.screen(), target);
    QtPrompts prompts(&window);
    // A default table: the prompts below are built from the English texts.
    UiStrings texts;
    QRect where;
    QScreen* on = nullptr;
    std::string renamed;
    if (dialog == "progress") {
        const std::string page = fixture.Path("one.html");
        WriteHtml(page, {"<p>x</p>"});
        window.ShowPage(MainWindow::kFilesListPage);
        window.Files().AddPathsToList({page});
        window.ActivatePage(MainWindow::kFilesListPage);
        // The progress dialog is found through RunningProgressDialog while the conversion runs,
        // since it is not closed here the way NoteWhenShown closes a dialog.
        QTimer::singleShot(0, [&] {
            if (ProgressDialog* shown = window.RunningProgressDialog()) {
                where = shown->frameGeometry();
                on = shown->screen();
            }
        });
        window.StartConversion();
    } else {
        NoteWhenShown(where, on);
        if (dialog == "about")
            window.ShowAbout();
        else if (dialog == "options")
            window.RunOptionsCommand();
        else if (dialog == "template editor")
            window.RunTemplatesEditor();
        else if (dialog == "error")
            prompts.ShowErrorMessage("The settings file cannot be written.");
        else if (dialog == "question")
            prompts.AskQuestion("Save anyway?", QuestionButtons::YesNo);
        else if (dialog == "target exists")
            prompts.AskTargetExistsDialog(
                MakeTargetExistsQuestion("/site/page.js", ConflictForm::SingleForm, texts));
        else if (dialog == "rename")
            prompts.AskRenameDialog(MakeRenameQuestion("/site/page.js", texts), renamed);
    }
    // where stays invalid if no dialog was noted.
    QVERIFY2(where.isValid(), "the dialog did not open");
    QCOMPARE(on, target);
    // The whole frame must lie within the screen's available area, and its centre within 8 pixels
    // (Manhattan distance) of the owner's frame centre.
    QVERIFY(target->availableGeometry().contains(where));
    const QPoint middle = window.frameGeometry().center();
    QVERIFY2((where.center() - middle).manhattanLength() <= 8,
             qPrintable(QString("centre %1,%2, owner's %3,%4")
                            .arg(where.center().x())
                            .arg(where.center().y())
                            .arg(middle.x())
                            .arg(middle.y())));
}

void LayoutTest::darkPaletteReachesEveryText() {
    DarkPaletteScope dark;
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // Pages 0 to 3, each checked while it is shown.
    for (int page = 0; page < 4; ++page) {
        window.ShowPage(page);
        ExpectPaletteColoursOnly(window, QString("page %1").arg(page));
    }
    // The progress label over the bar's fill and beside it.
    ProgressDialog progress(window.Texts(), &window);
    // At 80 percent the percent label lies partly over the bar's fill and partly beside it, so
    // both of its colours are checked.
    progress.FileBar()->SetPosition(80);
    progress.FileBar()->RefreshPercentLabels();
    QApplication::processEvents();
    ExpectPaletteColoursOnly(progress, "progress");
    // Once with an empty translator and once with a non-empty one, so the box is checked both
    // without and with translator details.
    for (const char* translator : {"", "anna@example.com"}) {
        AboutDialog about(window.Texts(), translator, translator, fixture.Desktop, &window);
        ExpectPaletteColoursOnly(about, "about");
    }
}

void LayoutTest::titleAndLinksTakeThePalettesColours() {
    DarkPaletteScope dark;
    const QPalette palette = QApplication::palette();
    FakePlatform desktop;
    // An About box with no owner, built with the English texts and a FakePlatform.
    AboutDialog about(UiStrings{}, "", "", desktop);
    for (const char* title : {"productName", "versionLabel"}) {
        auto* shown = Find<QLabel>(about, title);
        const QColor colour = shown->palette().color(shown->foregroundRole());
        // The product name and the version must stand out from the window ground by a contrast of
        // at least 3:1.
        QVERIFY2(Contrast(colour, palette.color(QPalette::Window)) >= 3.0, title);
    }
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    for (LinkLabel* link :
         {Find<LinkLabel>(about, "homepageLink"), Find<LinkLabel>(about, "supportLink"),
          Find<LinkLabel>(window, "makerLink")}) {
        // A link shows the palette's Link colour; made hot, it shows LinkVisited. It is set back
        // afterwards.
        QCOMPARE(link->palette().color(link->foregroundRole()), palette.color(QPalette::Link));
        link->SetHot(true);
        QCOMPARE(link->palette().color(link->foregroundRole()),
                 palette.color(QPalette::LinkVisited));
        link->SetHot(false);
    }
    // The code editors write in the palette's text colour unless a colour was chosen.
    window.ShowPage(MainWindow::kTextBlockPage);
    auto* editor = Find<CodeEditor>(window, "inputCodeEditor");
    // With no colour chosen, the editor uses the palette's Text colour.
    QCOMPARE(editor->palette().color(QPalette::Text), palette.color(QPalette::Text));
}

void LayoutTest::editorFontFallsBackToAFixedPitchFace_data() {
    QTest::addColumn<QString>("settings");
    // An empty expected value checks only that the face used is installed and fixed-pitch.
    QTest::addColumn<QString>("expected");  // empty: the fallback
    QTest::newRow("the default face") << ""
                                      << "";
    QTest::newRow("a face that is not installed") << "FontName=No Such Face Velorith\r\n"
                                                  << "";
    QTest::newRow("an installed face stays") << "FontName=dejavu sans mono\r\n"
                                             << "DejaVu Sans Mono";
}

void LayoutTest::editorFontFallsBackToAFixedPitchFace() {
    QFETCH(QString, settings);
    QFETCH(QString, expected);
    const bool courierInstalled = QFontDatabase::families().contains("Courier New");
    // The default row is about the fallback, so it is skipped where Courier New is installed.
    if (settings.isEmpty() && courierInstalled)
        QSKIP("Courier New is installed here");
    // The row's line goes into the [Velorith] section. The empty row gives a section with no
    // FontName.
    WindowFixture fixture({.Settings = "[Velorith]\r\n" + settings.toStdString()});
    MainWindow& window = fixture.Start();
    const QString name = Q(window.Settings().FontName);
    // The name kept in the settings must be an installed family. The lower-case "dejavu sans mono"
    // comes back spelled as the font database spells it.
    QVERIFY2(QFontDatabase::families().contains(name), qPrintable(name));
    if (!expected.isEmpty())
        QCOMPARE(name, expected);
    window.ShowPage(MainWindow::kTextBlockPage);
    auto* editor = Find<CodeEditor>(window, "inputCodeEditor");
    QVERIFY(QFontInfo(editor->font()).fixedPitch());
    // The dialog opens on that face, and OK without a change keeps the editors fixed-pitch.
    window.ChooseEditorFont();
    QCOMPARE(Q(fixture.Fonts.Presets.at(0).Name), name);
    fixture.Fonts.Answers.push_back(fixture.Fonts.Presets.at(0));
    window.ChooseEditorFont();
    QVERIFY(QFontInfo(editor->font()).fixedPitch());
    QCOMPARE(Q(window.Settings().FontName), name);
}

// Qt's own dialog, confirmed at once: it must come back with the face it was given, upright.
void LayoutTest::fontDialogOpensOnTheFaceInUse() {
    // Asked for a face that is not installed, InstalledEditorFontName gives one that is, and the
    // dialog is opened on that face.
    const std::string face = InstalledEditorFontName("No Such Face Velorith");
    QtFontDialogs dialogs;
    QFont shown;
    // Waits for Qt's font dialog to become the active modal widget, notes the font it opened on
    // and accepts at once.
    QTimer::singleShot(0, [&shown] {
        QFontDialog* dialog = nullptr;
        QTRY_VERIFY(dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget()));
        shown = dialog->currentFont();
        dialog->accept();
    });
    EditorFontChoice preset;
    preset.Name = face;
    preset.Height = -13;
    const std::optional<EditorFontChoice> chosen = dialogs.ChooseFont(preset);
    QVERIFY(chosen);
    // The font shown and the choice returned both carry the face that was given. The choice is
    // neither italic nor bold, and the face is fixed-pitch.
    QCOMPARE(shown.family(), Q(face));
    QCOMPARE(Q(chosen->Name), Q(face));
    QVERIFY(!chosen->Italic);
    QVERIFY(!chosen->Bold);
    QVERIFY(QFontInfo(shown).fixedPitch());
}

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
