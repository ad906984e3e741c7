// The Files List page and dropped files: adding by dialog, by folder scan and by dropping,
// removing, the context menu, the keys, the columns filling the list, Start following the count
// and the count in the status line.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "UiTestSupport.h"
#include "ui/CodeEditor.h"
#include "ui/FilesListPage.h"
#include "ui/PercentBar.h"
#include "ui/ProgressDialog.h"
#include "ui/SingleFilePage.h"
#include "ui/TextBlockPage.h"

using namespace velorith;
using namespace velorith::test;

namespace {

// Collects each row's Filename in list order, so a test can compare the whole list in one
// QCOMPARE. An empty list gives an empty vector.
std::vector<std::string> Names(const FilesList& files) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < files.size(); ++i)
        names.push_back(files.Row(i).Filename);
    return names;
}

// Drops paths on a widget of the window, as the desktop delivers them.
void Drop(QWidget* target, const std::vector<std::string>& paths) {
    // Sends a drag enter and then a drop, both at the middle of the target's own rectangle,
    // carrying local-file URLs. A failed QVERIFY here returns only from this helper: QTest marks
    // the test failed, but the caller goes on running.
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& path : paths)
        urls << QUrl::fromLocalFile(Q(path));
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event must be accepted before the drop is sent, so this check covers every widget
    // the tests drop on, including the Text Block editor.
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

// A null menu gives an empty list. BuildContextMenu returns null when nothing is selected.
QStringList MenuTexts(QMenu* menu) {
    QStringList texts;
    if (menu)
        for (QAction* action : menu->actions())
            texts << action->text();
    return texts;
}

// Starts its own WindowFixture's window and shows the Files List page, so each test begins there.
// The fixture is a member and owns the window, so window_ stays valid for the object's whole life.
class ListFixture {
  public:
    ListFixture() {
        // Start returns the window by reference; its address is kept so that Window() can hand it
        // out later.
        window_ = &fixture.Start();
        window_->ShowPage(MainWindow::kFilesListPage);
    }
    MainWindow& Window() { return *window_; }
    // Looked up by object name on each call rather than kept.
    FilesListPage* Page() { return Find<FilesListPage>(*window_, "filesListPage"); }
    QTableView* List() { return Find<QTableView>(*window_, "filesList"); }
    // Writes count files named from f00.html upward, then adds them all in one AddPathsToList call
    // and activates the page. For example, Fill(18) makes f00.html to f17.html, and the
    // zero-padded numbers keep name order equal to number order up to 99.
    void Fill(int count) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            // 32 characters hold "f", the number and ".html" for any int that count can reach
            // here.
            char name[32];
            std::snprintf(name, sizeof name, "f%02d.html", i);
            paths.push_back(fixture.Path(name));
            WriteHtml(paths.back(), {"x"});
        }
        window_->Files().AddPathsToList(paths);
        window_->ActivatePage(MainWindow::kFilesListPage);
    }
    WindowFixture fixture;

  private:
    MainWindow* window_;
};

}  // namespace

// QTest runs each private slot as a test. A slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row.
class FilesListPageTest : public QObject {
    Q_OBJECT
  private slots:
    void addFilesKeepsTheNameOrderAndListsTwice();
    void addFolderScansTheTree();
    void addFolderStartsInTheFolderUsedLastOrInDocuments();
    void escapeStopsTheFolderScan();
    void removeFromListKeepsTheColumnsFilled();
    void deleteRemovesTheSelectedRows_data();
    void deleteRemovesTheSelectedRows();
    void menuKeysOpenThePopUpAtTheCurrentRow_data();
    void menuKeysOpenThePopUpAtTheCurrentRow();
    void startFollowsTheListCount();
    void contextMenuFollowsTheSelection();
    void openFromTheContextMenu();
    void upAndDownMoveTheSelection();
    void clickOnARowEnablesRemove();
    void selectAllEnablesRemove();
    void dropOnTheListAddsNewHtmlFilesOnly();
    void droppedFolderAddsItsTree();
    void escapeStopsTheScanOfADroppedFolder();
    void dropOnTheSingleFilePage();
    void dropOnTheTextBlockPageDoesNothing();
    void sizesShowReadableAndKeepTheirNumber();
    void countComesBackAfterARunsSummary();
};

void FilesListPageTest::addFilesKeepsTheNameOrderAndListsTwice() {
    ListFixture f;
    WriteHtml(f.fixture.Path("w/b.htm"), {"b"});
    WriteHtml(f.fixture.Path("w/A.htm"), {"a"});
    FileDialogAnswer answer;
    answer.Accepted = true;
    answer.Paths = {f.fixture.Path("w/b.htm"), f.fixture.Path("w/A.htm")};
    f.fixture.Dialogs.Answers = {answer, answer};
    QTest::keyClick(&f.Window(), Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(Names(f.Window().Files()), (std::vector<std::string>{"A.htm", "b.htm"}));
    const FileDialogRequest& request = f.fixture.Dialogs.Requests.at(0);
    QCOMPARE(request.Mode, FileDialogRequest::Kind::OpenFiles);
    // The first Add Files dialog opens in the documents folder, with a trailing slash.
    QCOMPARE(request.StartFolder, f.fixture.Desktop.Documents + "/");
    QCOMPARE(request.Filter,
             std::string("HTML files (*.htm, *.html)|*.htm; *.html|All Files (*.*)|*.*"));
    // The list folder becomes the folder the picked files came from.
    QCOMPARE(f.Window().Files().ListFolder(), f.fixture.Path("w/"));
    // Row 0 is A.htm after sorting; Size holds its length in bytes.
    QCOMPARE(f.Window().Files().Row(0).Size, std::int64_t(3));
    QCOMPARE(f.Window().StatusText(0), QString("Listed Files: 2"));
    QVERIFY(FindAction(&f.Window(), "actionStartConversion")->isEnabled());
    // The same two files are picked again and listed again, taking the count from 2 to 4.
    QTest::keyClick(&f.Window(), Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.Window().Files().size(), std::size_t(4));
    QCOMPARE(f.Window().StatusText(0), QString("Listed Files: 4"));
}

// Of the four files written, only index.html and sub/a.HTM are listed. notes.txt and x.shtml stay
// out, and the .HTM extension is accepted in capitals. a.HTM, found in a subfolder, still sorts
// before index.html.
void FilesListPageTest::addFolderScansTheTree() {
    ListFixture f;
    for (const char* name : {"t/index.html", "t/sub/a.HTM", "t/sub/notes.txt", "t/x.shtml"})
        WriteHtml(f.fixture.Path(name), {"x"});
    f.fixture.Dialogs.Folders = {f.fixture.Path("t")};
    QTest::keyClick(&f.Window(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(f.fixture.Dialogs.FolderStarts,
             std::vector<std::string>{f.fixture.Desktop.Documents + "/"});
    QCOMPARE(Names(f.Window().Files()), (std::vector<std::string>{"a.HTM", "index.html"}));
    QCOMPARE(f.Window().Files().ListFolder(), f.fixture.Path("t/"));
    // The cursor must be back to the arrow once the scan is done.
    QCOMPARE(f.Window().cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(f.Window().StatusText(0), QString("Listed Files: 2"));
    // The next Add Folder starts in the folder used last.
    QTest::keyClick(&f.Window(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(f.fixture.Dialogs.FolderStarts.back(), f.fixture.Path("t/"));
}

// Not the root of the file system: the folder used last in this session, else the documents.
void FilesListPageTest::addFolderStartsInTheFolderUsedLastOrInDocuments() {
    // FolderStarts records where each folder dialog opened, traced over the five Add Folder
    // triggers. The first, cancelled, opens in docs/. The second opens in docs/ again because a
    // cancel changes nothing, and it picks t. The third opens in t/ and is cancelled. The fourth
    // comes after Add Files took b.htm from w, so it opens in w/. The fifth comes after w is
    // removed and falls back to docs/.
    ListFixture f;
    f.fixture.Desktop.Documents = f.fixture.Path("docs");
    // docs is created because a remembered folder that does not exist is not offered, as the last
    // trigger shows for w.
    std::filesystem::create_directories(f.fixture.Path("docs"));
    WriteHtml(f.fixture.Path("t/a.htm"), {"x"});
    WriteHtml(f.fixture.Path("w/b.htm"), {"x"});
    QAction* addFolder = FindAction(&f.Window(), "actionAddFolder");
    addFolder->trigger();  // cancelled
    f.fixture.Dialogs.Folders = {f.fixture.Path("t")};
    addFolder->trigger();
    addFolder->trigger();  // cancelled
    // Add Files uses a folder too.
    FileDialogAnswer picked;
    picked.Accepted = true;
    picked.Paths = {f.fixture.Path("w/b.htm")};
    f.fixture.Dialogs.Answers = {picked};
    FindAction(&f.Window(), "actionAddFiles")->trigger();
    addFolder->trigger();
    // A remembered folder that is gone is not offered.
    std::filesystem::remove_all(f.fixture.Path("w"));
    addFolder->trigger();
    QCOMPARE(f.fixture.Dialogs.FolderStarts,
             (std::vector<std::string>{f.fixture.Path("docs/"), f.fixture.Path("docs/"),
                                       f.fixture.Path("t/"), f.fixture.Path("w/"),
                                       f.fixture.Path("docs/")}));
    QCOMPARE(Names(f.Window().Files()), (std::vector<std::string>{"a.htm", "b.htm"}));
}

void FilesListPageTest::escapeStopsTheFolderScan() {
    ListFixture f;
    // Forty subfolders make the scan long enough for a key press to land while it runs.
    for (int i = 0; i < 40; ++i)
        WriteHtml(f.fixture.Path("deep/d" + std::to_string(i) + "/p.html"), {"x"});
    f.fixture.Dialogs.Folders = {f.fixture.Path("deep")};
    // A zero-delay single shot fires only when the event loop turns. The Escape therefore reaches
    // the window only if the scan lets events run while it works.
    QTimer::singleShot(0, &f.Window(), [&] { QTest::keyClick(&f.Window(), Qt::Key_Escape); });
    FindAction(&f.Window(), "actionAddFolder")->trigger();
    // The rows found before the stop stay.
    QVERIFY(f.Window().Files().size() < 40);
    QCOMPARE(f.Window().cursor().shape(), Qt::ArrowCursor);
}

void FilesListPageTest::removeFromListKeepsTheColumnsFilled() {
    ListFixture f;
    f.Fill(18);
    // Checks that the three column widths add up exactly to the viewport width. QTRY_VERIFY
    // retries because the widths are set after events are handled.
    const auto filled = [&f] {
        QTableView* view = f.List();
        return view->columnWidth(0) + view->columnWidth(1) + view->columnWidth(2) ==
               view->viewport()->width();
    };
    QTRY_VERIFY(filled());
    f.List()->setFocus();
    QTableView* list = f.List();
    // A click on row 0 and a Shift+click on row 1 select f00 and f01. Ctrl+Delete on the window
    // then removes both, leaving f02.html first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(f.List()->model()->index(0, 0)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      list->visualRect(f.List()->model()->index(1, 0)).center());
    QTest::keyClick(&f.Window(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.Window().Files().size(), std::size_t(16));
    QCOMPARE(Names(f.Window().Files()).front(), std::string("f02.html"));
    // Removing the rows empties the selection, which turns Remove from List off.
    QVERIFY(!FindAction(&f.Window(), "actionRemoveFromList")->isEnabled());
    QCOMPARE(f.Window().StatusText(0), QString("Listed Files: 16"));
    QTableView* view = f.List();
    // A single click on the new row 0, then the action, removes one more row: 16 becomes 15.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(f.List()->model()->index(0, 0)).center());
    FindAction(&f.Window(), "actionRemoveFromList")->trigger();
    QCOMPARE(f.Window().Files().size(), std::size_t(15));
    // Without the scroll bar the columns still reach the list's right edge.
    QTRY_VERIFY(filled());
}

void FilesListPageTest::deleteRemovesTheSelectedRows_data() {
    // Modifiers go through an int column and are turned back into Qt::KeyboardModifiers in the
    // test.
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Delete") << int(Qt::NoModifier);
    QTest::newRow("Ctrl+Delete") << int(Qt::ControlModifier);
    QTest::newRow("keypad Delete") << int(Qt::KeypadModifier);
}

void FilesListPageTest::deleteRemovesTheSelectedRows() {
    QFETCH(int, modifiers);
    ListFixture f;
    f.Fill(4);
    f.List()->setFocus();
    // Only row 1, f01.html, is selected, so the Delete key sent to the list removes just that
    // file.
    f.Page()->SelectOnly(1);
    QTest::keyClick(f.List(), Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Names(f.Window().Files()),
             (std::vector<std::string>{"f00.html", "f02.html", "f03.html"}));
    QCOMPARE(f.Window().StatusText(0), QString("Listed Files: 3"));
    // Nothing selected: nothing goes.
    f.List()->clearSelection();
    // With no row selected, the same key leaves all three rows.
    QTest::keyClick(f.List(), Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.Window().Files().size(), std::size_t(3));
}

void FilesListPageTest::menuKeysOpenThePopUpAtTheCurrentRow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void FilesListPageTest::menuKeysOpenThePopUpAtTheCurrentRow() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ListFixture f;
    // The menu is found by object name before the key is pressed, so one standing menu object is
    // shown for each key.
    f.Fill(5);
    QTableView* view = f.List();
    view->setFocus();
    f.Page()->SelectOnly(3);
    auto* menu = Find<QMenu>(f.Window(), "filesListMenu");
    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(MenuTexts(menu), (QStringList{"Open", "Remove from List"}));
    // Under the current row, not where the pointer happens to be.
    const QRect row = view->visualRect(view->model()->index(3, 0));
    const QPoint under = view->viewport()->mapToGlobal(row.bottomLeft());
    // manhattanLength adds the x and y distances. Together they may be at most 4 pixels between
    // the menu's top-left corner and the row's bottom-left corner in screen coordinates.
    QVERIFY2((menu->geometry().topLeft() - under).manhattanLength() <= 4,
             qPrintable(QString("menu at %1,%2, row ends at %3,%4")
                            .arg(menu->x())
                            .arg(menu->y())
                            .arg(under.x())
                            .arg(under.y())));
    menu->close();
    // A current row outside the selection becomes the selection first.
    view->selectionModel()->setCurrentIndex(view->model()->index(1, 0),
                                            QItemSelectionModel::NoUpdate);
    view->selectionModel()->select(view->model()->index(4, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(f.Page()->SelectedRows(), std::vector<std::size_t>{1});
    menu->close();
}

void FilesListPageTest::startFollowsTheListCount() {
    ListFixture f;
    QAction* start = FindAction(&f.Window(), "actionStartConversion");
    // Start is off while the list is empty.
    QVERIFY(!start->isEnabled());
    f.Fill(2);
    QVERIFY(start->isEnabled());
    f.Page()->SelectAllRows();
    // Selecting all rows and removing them empties the list, and Start turns off with it.
    FindAction(&f.Window(), "actionRemoveFromList")->trigger();
    QVERIFY(f.Window().Files().empty());
    QVERIFY(!start->isEnabled());
    // A run that empties nothing leaves Start on; an empty list after a run leaves it off.
    f.Fill(1);
    QVERIFY(start->isEnabled());
    // The run keeps the one row listed, so Start stays on afterwards.
    f.Window().StartConversion();
    QVERIFY(start->isEnabled());
}

void FilesListPageTest::contextMenuFollowsTheSelection() {
    ListFixture f;
    f.Fill(3);
    // Nothing is selected yet, so no menu is built.
    QVERIFY(!f.Page()->BuildContextMenu());
    f.Page()->SelectOnly(1);
    QCOMPARE(MenuTexts(f.Page()->BuildContextMenu()), (QStringList{"Open", "Remove from List"}));
    f.Page()->SelectAllRows();
    // With all three rows selected, the menu offers only Remove from List, without Open.
    QCOMPARE(MenuTexts(f.Page()->BuildContextMenu()), QStringList{"Remove from List"});
}

void FilesListPageTest::openFromTheContextMenu() {
    ListFixture f;
    f.Fill(2);
    f.Page()->SelectOnly(1);
    // Open is the first action; it hands the selected row's file to the desktop, which records it
    // in OpenedFiles.
    f.Page()->BuildContextMenu()->actions().at(0)->trigger();
    QCOMPARE(f.fixture.Desktop.OpenedFiles, std::vector<std::string>{f.fixture.Path("f01.html")});
    // Once f00.html is deleted from disk, opening its row hands nothing further to the desktop, so
    // the count stays 1.
    std::filesystem::remove(f.fixture.Path("f00.html"));
    f.Page()->SelectOnly(0);
    f.Page()->BuildContextMenu()->actions().at(0)->trigger();
    QCOMPARE(f.fixture.Desktop.OpenedFiles.size(), std::size_t(1));
}

void FilesListPageTest::upAndDownMoveTheSelection() {
    ListFixture f;
    f.Fill(3);
    QTableView* view = f.List();
    view->setFocus();
    // With no current row, the first Down selects row 0.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(f.Page()->SelectedRows(), std::vector<std::size_t>{0});
    // Three more presses would pass the end, but the selection stops at the last row, 2.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(f.Page()->SelectedRows(), std::vector<std::size_t>{2});
    f.Page()->SelectAllRows();
    // Up from a full selection leaves a single row, row 0.
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(f.Page()->SelectedRows(), std::vector<std::size_t>{0});
    // A selection made with the keys can be removed as one made with the mouse.
    QVERIFY(FindAction(&f.Window(), "actionRemoveFromList")->isEnabled());
}

void FilesListPageTest::clickOnARowEnablesRemove() {
    ListFixture f;
    f.Fill(2);
    QTableView* view = f.List();
    QAction* remove = FindAction(&f.Window(), "actionRemoveFromList");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(f.List()->model()->index(1, 0)).center());
    QVERIFY(remove->isEnabled());
    // This point, 5 pixels above the viewport's bottom, lies below the two rows. Clicking there
    // clears the selection and turns Remove off.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(10, view->viewport()->height() - 5));
    QVERIFY(!remove->isEnabled());
}

void FilesListPageTest::selectAllEnablesRemove() {
    ListFixture f;
    f.Fill(3);
    // Ctrl+A on the window selects every row and also moves the focus to the list.
    QTest::keyClick(&f.Window(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.Page()->SelectedRows().size(), std::size_t(3));
    QVERIFY(FindAction(&f.Window(), "actionRemoveFromList")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), f.List());
}

void FilesListPageTest::dropOnTheListAddsNewHtmlFilesOnly() {
    ListFixture f;
    f.Fill(1);
    // folder.html is a directory with an HTML name. The drop must not list it as a file.
    std::filesystem::create_directories(f.fixture.Path("folder.html"));
    // Of the five dropped paths, f00.html is already listed and is not added twice. notes.h and
    // README lack an HTML extension, and folder.html is a folder, so only new.HTML is added.
    Drop(f.List()->viewport(),
         {f.fixture.Path("f00.html"), f.fixture.Path("n/new.HTML"), f.fixture.Path("notes.h"),
          f.fixture.Path("README"), f.fixture.Path("folder.html")});
    QCOMPARE(Names(f.Window().Files()), (std::vector<std::string>{"f00.html", "new.HTML"}));
    // The list folder ends as the fixture's own folder, not n/ where new.HTML lies.
    QCOMPARE(f.Window().Files().ListFolder(), f.fixture.Folder());
    QCOMPARE(f.Window().StatusText(0), QString("Listed Files: 2"));
}

// A folder dropped on the list adds its tree as Add Folder does; files dropped with it are
// taken as dropped files are.
void FilesListPageTest::droppedFolderAddsItsTree() {
    ListFixture f;
    f.Fill(1);
    for (const char* name : {"d/sub/a.htm", "d/b.html", "d/c.txt", "loose.htm", "e/e.htm"})
        WriteHtml(f.fixture.Path(name), {"x"});
    // From d, sub/a.htm and b.html are taken and c.txt is not. loose.htm is added, f00.html is
    // already there, and e adds e.htm, which gives 5 rows.
    Drop(f.List()->viewport(), {f.fixture.Path("d"), f.fixture.Path("loose.htm"),
                                f.fixture.Path("f00.html"), f.fixture.Path("e")});
    // QTRY_COMPARE waits because the folder scans finish only after Drop has returned.
    QTRY_COMPARE(f.Window().Files().size(), std::size_t(5));
    QCOMPARE(Names(f.Window().Files()),
             (std::vector<std::string>{"a.htm", "b.html", "e.htm", "f00.html", "loose.htm"}));
    // a.htm sorts first and keeps its own subfolder as its Path.
    QCOMPARE(f.Window().Files().Row(0).Path, f.fixture.Path("d/sub/"));
    QCOMPARE(f.Window().StatusText(0), QString("Listed Files: 5"));
    // With two folders dropped, the list folder ends as e/, the last of them.
    QCOMPARE(f.Window().Files().ListFolder(), f.fixture.Path("e/"));
    QCOMPARE(f.Window().cursor().shape(), Qt::ArrowCursor);
    QVERIFY(FindAction(&f.Window(), "actionStartConversion")->isEnabled());
    // As with Add Folder, a folder dropped again is listed again.
    Drop(f.List()->viewport(), {f.fixture.Path("e")});
    // Unlike dropped files, which skip rows already listed, e.htm is added a second time, giving 6
    // rows.
    QTRY_COMPARE(f.Window().Files().size(), std::size_t(6));
}

void FilesListPageTest::escapeStopsTheScanOfADroppedFolder() {
    ListFixture f;
    // Forty folders come before later/q.html, so a stop in the middle of deep leaves no row from
    // later.
    for (int i = 0; i < 40; ++i)
        WriteHtml(f.fixture.Path("deep/d" + std::to_string(i) + "/p.html"), {"x"});
    WriteHtml(f.fixture.Path("later/q.html"), {"x"});
    Drop(f.List()->viewport(), {f.fixture.Path("deep"), f.fixture.Path("later")});
    // The scan starts from the event loop after the drop: Escape is pressed at every turn of it.
    QTimer escape;
    // A zero-interval repeating timer sends Escape to the window each time the loop turns. qWait
    // keeps the loop running for 200 ms, and then the timer is stopped.
    QObject::connect(&escape, &QTimer::timeout, &f.Window(),
                     [&] { QTest::keyClick(&f.Window(), Qt::Key_Escape); });
    escape.start(0);
    QTest::qWait(200);
    escape.stop();
    // The rows found before the stop stay, and the next dropped folder is not scanned.
    QVERIFY(f.Window().Files().size() < 40);
    // Every row is named p.html, so nothing from later was listed.
    for (const FileRow& row : f.Window().Files().Rows())
        QCOMPARE(row.Filename, std::string("p.html"));
    QCOMPARE(f.Window().cursor().shape(), Qt::ArrowCursor);
}

void FilesListPageTest::dropOnTheSingleFilePage() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    WriteHtml(fixture.Path("d/one.htm"), {"x"});
    // Dropped on the output field, three paths fill the input with d/one.htm, skipping notes.txt,
    // and two.html after it is not used. The output becomes the same name with .js in the same
    // folder.
    Drop(Find<QLineEdit>(window, "outputFileField"),
         {fixture.Path("d/notes.txt"), fixture.Path("d/one.htm"), fixture.Path("two.html")});
    QCOMPARE(Find<QLineEdit>(window, "inputFileField")->text(), Q(fixture.Path("d/one.htm")));
    QCOMPARE(Find<QLineEdit>(window, "outputFileField")->text(), Q(fixture.Path("d/one.js")));
    // The settings' input directory follows the dropped file's folder.
    QCOMPARE(window.Settings().InDirectory, fixture.Path("d/"));
    QVERIFY(FindAction(&window, "actionStartConversion")->isEnabled());
    // Dropping two.html alone on the input field leaves the field at d/one.htm.
    Drop(Find<QLineEdit>(window, "inputFileField"), {fixture.Path("two.html")});
    QCOMPARE(Find<QLineEdit>(window, "inputFileField")->text(), Q(fixture.Path("d/one.htm")));
}

void FilesListPageTest::dropOnTheTextBlockPageDoesNothing() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    // Drop requires both events to be accepted, so this page takes the drag yet changes neither
    // the editor text nor the files list.
    Drop(Find<CodeEditor>(window, "inputCodeEditor")->viewport(), {fixture.Path("a.html")});
    QVERIFY(Find<CodeEditor>(window, "inputCodeEditor")->toPlainText().isEmpty());
    QVERIFY(window.Files().empty());
}

// Sizes past 2 and 4 GiB (sparse files) show right, not as their low 32 bits; the number stays
// in the row's data, and a batch over them moves its overall bar to the end.
void FilesListPageTest::sizesShowReadableAndKeepTheirNumber() {
#ifdef _WIN32
    // On Windows the test ends here, before any file is made.
    QSKIP("sparse files");
#endif
    ListFixture f;
    // Each entry gives a name, a byte size and the expected size text. 512u << 10 is 524288 bytes,
    // shown as 512 KB. 2726297600 is above 2^31 and is 2.54 GiB, shown as 2.5 GB. (9ull << 30) / 2
    // is 4831838208, above 2^32, shown as 4.5 GB.
    const struct {
        const char* Name;
        std::uintmax_t Size;
        const char* Shown;
    } files[] = {
        {"a.html", 312, "312 bytes"},
        {"b.html", 512u << 10, "512 KB"},
        {"c.html", 2726297600u, "2.5 GB"},  // showed as -1568669696
        {"d.html", (9ull << 30) / 2, "4.5 GB"},
    };
    std::vector<std::string> paths;
    for (const auto& file : files) {
        paths.push_back(f.fixture.Path(file.Name));
        // A short HTML text is written first, and resize_file then extends the file with zero
        // bytes up to the entry's size.
        WriteBytes(paths.back(), "<p>x</p>\r\n");
        std::filesystem::resize_file(paths.back(), file.Size);
    }
    f.Window().Files().AddPathsToList(paths);
    QAbstractItemModel* model = f.List()->model();
    // Column 2 is the size column. Its display text, its kSizeBytesRole number and the list row's
    // Size must all agree for all four files.
    for (int row = 0; row < 4; ++row) {
        const QModelIndex size = model->index(row, 2);
        QCOMPARE(size.data(Qt::DisplayRole).toString(), QString(files[row].Shown));
        QCOMPARE(size.data(FilesListModel::kSizeBytesRole).toLongLong(),
                 static_cast<qint64>(files[row].Size));
        QCOMPARE(f.Window().Files().Row(static_cast<std::size_t>(row)).Size,
                 static_cast<std::int64_t>(files[row].Size));
    }
    // The tooltip carries the exact byte count of the 4.5 GB file.
    QVERIFY(model->index(3, 2).data(Qt::ToolTipRole).toString().contains("4831838208 bytes"));

    // The batch reads the numbers, not the texts shown: its bar ends at 100, its sizes add up.
    QList<int> overall;
    QString bytes;
    // Queued before the run, this fires once the run turns the event loop, when a progress dialog
    // is running. It records every overall bar position together with the bytes text at that
    // moment. The connection is tied to the dialog, and the captured locals outlive
    // StartConversion.
    QTimer::singleShot(0, &f.Window(), [&] {
        ProgressDialog* dialog = f.Window().RunningProgressDialog();
        QVERIFY(dialog);
        connect(dialog->OverallBar(), &PercentBar::Moved, dialog, [&, dialog](int position) {
            overall << position;
            bytes = dialog->BytesText();
        });
    });
    f.Window().StartConversion();
    QVERIFY(!overall.isEmpty());
    // Positions never go back, and the last one is 100.
    QVERIFY(std::is_sorted(overall.begin(), overall.end()));
    QCOMPARE(overall.back(), 100);
    // After the 2.5 GB file the bar stands at 36 % (2.54 of 7.04 GB), not at 100.
    QVERIFY(overall.contains(36));
    // The last move shows done and total as equal, both rounded to 7.0 GB.
    QCOMPARE(bytes, QString("7.0 GB / 7.0 GB"));
    QCOMPARE(f.Window().StatusText(0), QString("4 converted"));
}

// After a run the status line says how it went; the page's count comes back whenever the page
// shows it again.
void FilesListPageTest::countComesBackAfterARunsSummary() {
    // The first run's summary replaces the count. Switching to the Single File page and back
    // brings "Listed Files: 3" back.
    ListFixture f;
    f.Fill(3);
    f.Window().StartConversion();
    QCOMPARE(f.Window().StatusText(0), QString("3 converted"));
    f.Window().ShowPage(MainWindow::kSingleFilePage);
    f.Window().ShowPage(MainWindow::kFilesListPage);
    QCOMPARE(f.Window().StatusText(0), QString("Listed Files: 3"));
    // SkipAll is queued as the answer to the prompt about target files, so the second run skips
    // all three files.
    f.fixture.Prompts.TargetAnswers = {ConflictAnswer::SkipAll};
    f.Window().StartConversion();
    QCOMPARE(f.Window().StatusText(0), QString("0 converted, 3 skipped"));
    f.Page()->SelectOnly(0);
    // Removing a row brings the count back at once, without a page switch.
    f.Page()->RemoveFromList();
    QCOMPARE(f.Window().StatusText(0), QString("Listed Files: 2"));
}

QTEST_MAIN(FilesListPageTest)
#include "FilesListPageTest.moc"
