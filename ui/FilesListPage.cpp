/*
 * Shows the files to convert as a table and runs the batch conversion over them. FilesListModel
 * reads the shared FilesList and is its observer, so each insertion or removal in the list
 * brackets Qt's begin and end row notifications and the view follows. The page owns the table, the
 * reused context menu and an event filter that takes over Up, Down, the menu keys, mouse presses
 * and resizes. The dialog, folder scan, drop and path routes each refresh the list count in status
 * field 0, and every route except the folder dialog enables Start once the list is non-empty.
 * RunConversion runs the whole batch inside a progress dialog, pointing prompts and progress at it
 * for the run and restoring them afterwards, then reports failures, cut files and kept copies in
 * one message.
 */
#include "ui/FilesListPage.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ConflictQuestions.h"
#include "batch/BatchRun.h"
#include "batch/FileConversion.h"
#include "batch/FolderScan.h"
#include "config/Settings.h"
#include "core/FileQueries.h"
#include "core/PathParts.h"
#include "core/ScriptTemplate.h"
#include "core/UiStrings.h"
#include "ui/FileDialogs.h"
#include "ui/PercentBar.h"
#include "ui/Platform.h"
#include "ui/ProgressDialog.h"
#include "ui/QtText.h"
#include "ui/UiLook.h"
#include "ui/WindowPrompts.h"

namespace velorith {

namespace {

// How many failed files one message names before it only counts the rest.
constexpr std::size_t kFailuresNamed = 15;

// The scan's view of the window.
class PageScanHost : public FolderScanHost {
  public:
    explicit PageScanHost(PageHost& host) : host_(host) {}
    void ProcessPendingEvents() override { host_.ProcessPendingEvents(); }
    bool StopRequested() const override { return host_.StopRequested(); }
    // The scan's running count goes to status field 0, the same field ShowListCount fills.
    void ShowListCount(const std::string& text) override { host_.SetStatusText(0, text); }

  private:
    PageHost& host_;
};

// The batch run's view of the progress dialog; pump and stop flag are the window's.
class DialogBatchProgress : public BatchProgress {
  public:
    // Holds references only. The dialog is a local of RunConversion that outlives the BatchRun
    // call using this object.
    DialogBatchProgress(ProgressDialog& dialog, ConversionHost& window, const UiStrings& texts)
        : dialog_(dialog), window_(window), texts_(texts) {}
    void ProcessPendingEvents() override { window_.ProcessPendingEvents(); }
    bool StopRequested() const override { return window_.StopRequested(); }
    // The per-file bar is also handed to the window through SetProgress for the length of the run.
    ProgressTarget* Progress() override { return dialog_.FileBar(); }
    void SetCaption(const std::string& caption) override { dialog_.SetCaption(caption); }
    void SetInputLabel(const std::string& path) override { dialog_.SetInputPath(path); }
    void SetOutputLabel(const std::string& path) override {
        dialog_.SetOutputPath(path);
        // The file is read next, which may take long without events: show its caption, labels
        // and bars now.
        dialog_.RefreshPercentLabels();
        dialog_.repaint();
    }
    ProgressTarget& OverallBar() override { return *dialog_.OverallBar(); }
    void RefreshPercentLabels() override { dialog_.RefreshPercentLabels(); }
    // Both sides are formatted by ReadableSize in the interface language and joined by " / ".
    void BytesDone(std::int64_t done, std::int64_t total) override {
        dialog_.SetBytesText(ReadableSize(done, texts_) + " / " + ReadableSize(total, texts_));
    }

  private:
    ProgressDialog& dialog_;
    ConversionHost& window_;
    const UiStrings& texts_;
};

}  // namespace

// Keeps references to the list, desktop and texts, so all three must outlive the model. The
// headers stay English until ApplyTexts replaces them.
FilesListModel::FilesListModel(const FilesList& files, Platform& desktop, const UiStrings& texts,
                               QObject* parent)
    : QAbstractTableModel(parent), files_(files), desktop_(desktop), texts_(texts) {
    headers_ = {QStringLiteral("Filename"), QStringLiteral("Path"), QStringLiteral("Size")};
}

// A flat table: only the invisible root has rows, one per listed file.
int FilesListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(files_.size());
}

int FilesListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

// An index past the list's end yields an empty variant instead of reading a row.
QVariant FilesListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(files_.size()))
        return {};
    const FileRow& row = files_.Row(static_cast<std::size_t>(index.row()));
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            switch (index.column()) {
                case 0:
                    return ToQString(row.Filename);
                case 1:
                    return ToQString(row.Path);
                case 2: {
                    // Example: a 5000-byte row's tip is its readable size followed, in
                    // parentheses, by the SizeInBytes text carrying "5000". Rows under 1024 bytes
                    // get no exact count.
                    QString shown = ToQString(ReadableSize(row.Size, texts_));
                    // The tip gives the exact size as well.
                    if (role == Qt::ToolTipRole && row.Size >= 1024)
                        shown += QStringLiteral(" (") +
                                 ToQString(PutNameInText(texts_.Text(TextKey::SizeInBytes),
                                                         std::to_string(row.Size),
                                                         NameWithoutPlaceholder::Before)) +
                                 QLatin1Char(')');
                    return shown;
                }
            }
            break;
        // Exposes the raw byte count as a number, and only for column 2.
        case kSizeBytesRole:
            if (index.column() == 2)
                return QVariant::fromValue<qint64>(row.Size);
            break;
        case Qt::DecorationRole:
            if (index.column() == 0)
                return IconFor(row);
            break;
        // Size is right-aligned and every other column left-aligned, all vertically centred.
        case Qt::TextAlignmentRole:
            if (index.column() == 2)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant FilesListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal sections within headers_ answer. A headers list shorter than three leaves
    // the later titles blank.
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size())
        return {};
    if (role == Qt::DisplayRole)
        return headers_[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(section == 2 ? (Qt::AlignRight | Qt::AlignVCenter)
                                                : (Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

void FilesListModel::SetHeaders(const QStringList& headers) {
    headers_ = headers;
    // Announces all three sections as changed so the view repaints the new titles.
    emit headerDataChanged(Qt::Horizontal, 0, 2);
}

void FilesListModel::RefreshSizes() {
    // Only the size column's text depends on the language, so only it is refreshed. An empty list
    // emits nothing, which avoids a range ending at row -1.
    if (!files_.empty())
        emit dataChanged(index(0, 2), index(static_cast<int>(files_.size()) - 1, 2));
}

void FilesListModel::RowsAboutToBeInserted(std::size_t first, std::size_t count) {
    // Called by FilesList before rows are added. first+count-1 is the last new row, so count is
    // taken to be at least 1.
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
}

void FilesListModel::RowsInserted(std::size_t first, std::size_t count) {
    // The icon is the one of the moment the row is made.
    for (std::size_t i = first; i < first + count; ++i)
        IconFor(files_.Row(i));
    endInsertRows();
}

void FilesListModel::RowsAboutToBeRemoved(std::size_t first, std::size_t count) {
    beginRemoveRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
}

void FilesListModel::RowsRemoved(std::size_t, std::size_t) {
    endRemoveRows();
}

QIcon FilesListModel::IconFor(const FileRow& row) const {
    // Icons are cached by lower-cased extension, so the first file of each extension supplies the
    // icon for every later one; a.HTM and b.htm share a single icon.
    QString type = ToQString(ExtensionPart(row.Filename)).toLower();
    auto it = icons_.find(type);
    if (it == icons_.end())
        it = icons_.insert(type, desktop_.SmallFileIcon(row.InputPath()));
    return *it;
}

FilesListPage::FilesListPage(FilesList& files, PageHost& host, QWidget* parent)
    : WindowPage(host, parent), files_(files) {
    setObjectName(QStringLiteral("filesListPage"));
    model_ = new FilesListModel(files, host.Desktop(), host.Texts(), this);
    // The model is a child of this page and so outlives the destructor body, which unregisters it
    // before it is deleted.
    files_.SetObserver(model_);

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("filesList"));
    view_->setModel(model_);
    view_->setShowGrid(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->setTextElideMode(Qt::ElideRight);
    view_->setIconSize(QSize(16, 16));
    view_->verticalHeader()->hide();
    // Row height is the font's line height plus 6 pixels.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    QHeaderView* header = view_->horizontalHeader();
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // Filename takes whatever the Path and Size columns leave, so the columns always fill the
    // list; FitPathColumn gives the path its share as the list's width changes.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Interactive);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->setMinimumSectionSize(40);
    view_->setColumnWidth(2, 100);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setMinimumHeight(289);
    // Keys arrive at the view, while presses, context menus and resizes arrive at its viewport, so
    // both are filtered.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 8);
    layout->addWidget(view_);

    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("filesListMenu"));
    openAction_ = new QAction(QStringLiteral("Open"), this);
    openAction_->setObjectName(QStringLiteral("actionListOpen"));
    removeAction_ = new QAction(QStringLiteral("Remove from List"), this);
    removeAction_->setObjectName(QStringLiteral("actionListRemove"));
    connect(openAction_, &QAction::triggered, this, &FilesListPage::OpenListedFile);
    connect(removeAction_, &QAction::triggered, this, &FilesListPage::RemoveFromList);
    // Remove from List follows the selection however it changes (keys, Select All, a scan).
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Only the active files-list page drives the shared Remove command.
        if (host_.ActivePage() == kFilesListPage)
            host_.Commands().SetRemoveEnabled(RemoveReady());
    });
    connect(view_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        // BuildContextMenu returns null when nothing is selected, so no empty menu appears.
        if (QMenu* menu = BuildContextMenu())
            menu->popup(view_->viewport()->mapToGlobal(at));
    });
}

FilesListPage::~FilesListPage() {
    files_.SetObserver(nullptr);
}

// Returns the selected row numbers in ascending order. OpenListedFile uses the first of them and
// RemoveRows receives them all.
std::vector<std::size_t> FilesListPage::SelectedRows() const {
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool FilesListPage::HasSelection() const {
    return view_->selectionModel()->hasSelection();
}

void FilesListPage::SelectOnly(int row) {
    // Out-of-range rows are ignored. A valid row becomes the current index and the only selected
    // row, then it is scrolled into view.
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = model_->index(row, 0);
    view_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
}

void FilesListPage::SelectAllRows() {
    view_->selectAll();
}

void FilesListPage::ApplyTexts(const UiStrings& texts) {
    const auto text = [&texts](TextKey key) { return ToQString(texts.Text(key)); };
    model_->SetHeaders({text(TextKey::Filename), text(TextKey::Path), text(TextKey::Size)});
    model_->RefreshSizes();
    // Doubling each & makes the menu show it literally instead of treating it as a mnemonic
    // marker.
    openAction_->setText(text(TextKey::Open).replace(QLatin1Char('&'), QLatin1String("&&")));
    removeAction_->setText(
        text(TextKey::RemoveFromList).replace(QLatin1Char('&'), QLatin1String("&&")));
    view_->setAccessibleName(text(TextKey::FilesList));
}

void FilesListPage::Activate() {
    // The count goes to field 0 and fields 2 and 3 are cleared. The template status comes back if
    // one is set.
    ShowListCount();
    host_.SetStatusText(2, {});
    host_.SetStatusText(3, {});
    host_.ShowTemplateStatusIfAny();
}

void FilesListPage::FocusFirstField() {
    view_->setFocus();
}

std::vector<QWidget*> FilesListPage::FocusStops() const {
    // An empty list offers no focus stop, so Tab passes over the table.
    if (files_.empty())
        return {};
    return {view_};
}

void FilesListPage::FocusListAtFirstFile() {
    view_->setFocus(Qt::TabFocusReason);
    // Tabbing into the list selects the first file, and Remove is set to match.
    SelectOnly(0);
    host_.Commands().SetRemoveEnabled(RemoveReady());
}

void FilesListPage::RunEditCommand(std::optional<EditCommand> command) {
    // An empty optional matches neither branch and does nothing. Delete acts only when RemoveReady
    // allows it.
    if (command == EditCommand::SelectAll)
        SelectAllListed();
    else if (command == EditCommand::Delete && RemoveReady())
        RemoveFromList();
}

void FilesListPage::ShowListCount() {
    // The count is captured now but the words are built from whichever UiStrings the host passes
    // in.
    host_.SetStatusWords(
        0, [count = files_.size()](const UiStrings& texts) { return ListCountText(texts, count); });
}

void FilesListPage::AddFiles() {
    // The dialog starts in Documents with the last filter choice. On OK the filter choice is
    // remembered, the list folder becomes the first path's folder, and each path is added as a
    // folder plus a name.
    FileDialogRequest request;
    request.Mode = FileDialogRequest::Kind::OpenFiles;
    request.StartFolder = WithTrailingSeparator(host_.Desktop().DocumentsFolder());
    request.Filter = HtmlFileFilter(host_.Texts());
    request.FilterIndex = host_.FileFilterIndex();
    const FileDialogAnswer answer = host_.Dialogs().ShowFileDialog(request);
    // Cancel or an empty answer leaves both the list and the filter index unchanged.
    if (!answer.Accepted || answer.Paths.empty())
        return;
    host_.FileFilterIndex() = answer.FilterIndex;
    files_.SetListFolder(std::string(FolderPart(answer.Paths.front())));
    for (const std::string& path : answer.Paths)
        files_.AddRow(FolderPart(path), FileNamePart(path));
    if (!files_.empty())
        host_.Commands().SetStartEnabled(true);
    ShowListCount();
}

void FilesListPage::AddFolder() {
    ShowListCount();
    const std::string& remembered = files_.ListFolder();
    // The remembered list folder is used while it still exists, otherwise Documents. An empty
    // answer means the dialog was cancelled, and nothing is scanned.
    const std::string start = !remembered.empty() && IsExistingFolder(remembered)
                                  ? remembered
                                  : WithTrailingSeparator(host_.Desktop().DocumentsFolder());
    const std::string folder = host_.Dialogs().BrowseForFolder(start);
    if (folder.empty())
        return;
    ScanIntoList(folder);
}

void FilesListPage::ScanIntoList(const std::string& folder) {
    QWidget* window = this->window();
    window->setCursor(Qt::WaitCursor);
    files_.SetListFolder(WithTrailingSeparator(folder));
    // The stop request is cleared first so that an earlier Stop doesn't end this scan at once. The
    // wait cursor covers the whole window until the scan returns.
    host_.ClearStopRequest();
    PageScanHost scanHost(host_);
    ScanFolder(folder, files_, host_.Texts(), scanHost);
    window->unsetCursor();
    if (!files_.empty())
        host_.Commands().SetStartEnabled(true);
    ShowListCount();
}

void FilesListPage::RemoveFromList() {
    // Delete can arrive while another page is showing, so this does nothing unless the list is the
    // active page.
    if (host_.ActivePage() != kFilesListPage)
        return;
    files_.RemoveRows(SelectedRows());
    // Afterwards Remove is disabled, and Start follows StartReady for the rows that are left.
    host_.Commands().SetRemoveEnabled(false);
    host_.Commands().SetStartEnabled(StartReady());
    FitPathColumn();
    ShowListCount();
}

void FilesListPage::AddPaths(const std::vector<std::string>& paths) {
    files_.AddPathsToList(paths);
    if (!files_.empty())
        host_.Commands().SetStartEnabled(true);
    ShowListCount();
}

void FilesListPage::TakeDroppedFiles(const std::vector<std::string>& paths) {
    AddPaths(paths);
}

void FilesListPage::TakeDroppedFolders(const std::vector<std::string>& folders) {
    // The desktop waits for the drop to end; a long scan runs after it, from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, folders] {
            for (const std::string& folder : folders) {
                ScanIntoList(folder);
                // ScanIntoList clears the stop request first, so this check catches only a Stop
                // given during that folder's scan, and it skips the remaining folders.
                if (host_.StopRequested())
                    break;
            }
        },
        Qt::QueuedConnection);
}

void FilesListPage::OpenListedFile() {
    const std::vector<std::size_t> rows = SelectedRows();
    // Only the first selected row is opened, and only if its file still exists. The size check
    // rejects a row number past the list's end.
    if (rows.empty() || rows.front() >= files_.size())
        return;
    const std::string path = files_.Row(rows.front()).InputPath();
    if (IsExistingFile(path))
        host_.Desktop().OpenFileWithDefaultProgram(path);
}

void FilesListPage::SelectAllListed() {
    SelectAllRows();
    // Remove is enabled and focus moves to the list so the new selection is visible.
    host_.Commands().SetRemoveEnabled(true);
    view_->setFocus();
}

void FilesListPage::RunConversion() {
    const UiStrings& texts = host_.Texts();
    host_.SetStatusWords(0, [count = files_.size()](const UiStrings& words) {
        return words.Text(TextKey::Converting) + " " + std::to_string(count) + " " +
               words.Text(TextKey::TextFiles);
    });
    // The dialog is the run's; it is closed and released only after the run has returned.
    QWidget* window = this->window();
    ProgressDialog dialog(texts, window);
    // Cancel asks the window to stop, and the run sees that through StopRequested.
    connect(&dialog, &ProgressDialog::CancelRequested, this, [this] { host_.StopConversion(); });
    CentreOverOwner(&dialog, window);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    host_.SetRunningProgressDialog(&dialog);
    // Prompts raised during the run, such as conflict questions, are owned by the dialog so they
    // appear above it. Ownership returns to the window afterwards.
    host_.Prompts().SetOwner(&dialog);

    // The run takes the template afresh for every file (a pick during the run applies from the
    // next file); the options stay as they were at the start.
    const CleanupOptions options{host_.Settings().DeleteComments, host_.Settings().DeleteEmptyRows};
    DialogBatchProgress progress(dialog, host_, texts);
    // The byte line starts at 0 of all listed bytes before the first file begins.
    progress.BytesDone(0, ListedBytes(files_));
    host_.SetProgress(dialog.FileBar());
    DialogConflictQuestions questions(texts, host_.Prompts());
    const BatchJob job{files_, host_.Script(), options, texts, progress, questions};
    // The call blocks until BatchRun returns, and events are pumped only through the progress
    // object.
    const BatchResult result = BatchRun(job);
    // The window's progress pointer is cleared before the bar it points to is released with the
    // dialog.
    host_.SetProgress(nullptr);

    host_.Prompts().SetOwner(window);
    host_.SetRunningProgressDialog(nullptr);
    dialog.Finish();

    // A window closed during the run has nobody left to tell.
    if (host_.Closed())
        return;
    // The summary keeps a copy of the result and is built from whichever strings it is given.
    host_.SetStatusAfterRun(
        [result](const UiStrings& words) { return BatchSummaryText(result, words); });
    std::string message;
    // Each section gets a blank line before it unless it comes first, then a heading and up to
    // kFailuresNamed lines, then a count of the rest. Example: 20 failures name 15 files and then
    // MoreFailedFiles carrying "5".
    auto list = [&](TextKey heading, std::size_t count, auto line) {
        if (count == 0)
            return;
        if (!message.empty())
            message += "\n\n";
        message += texts.Text(heading) + "\n";
        for (std::size_t i = 0; i < count && i < kFailuresNamed; ++i)
            message += "\n" + line(i);
        if (count > kFailuresNamed)
            message += "\n\n" + PutNameInText(texts.Text(TextKey::MoreFailedFiles),
                                              std::to_string(count - kFailuresNamed),
                                              NameWithoutPlaceholder::After);
    };
    list(TextKey::FailedFilesSummary, result.Failures.size(), [&](std::size_t i) {
        const BatchFailure& failure = result.Failures[i];
        return failure.Path + ": " + FailureReasonText(failure.Kind, failure.Cause, texts);
    });
    list(TextKey::TextEndedFilesSummary, result.CutFiles.size(), [&](std::size_t i) {
        return result.CutFiles[i].Path + ": " + TextEndWarning(result.CutFiles[i].Notice, texts);
    });
    list(TextKey::KeptCopiesSummary, result.KeptByInterruptedRuns.size(), [&](std::size_t i) {
        return result.KeptByInterruptedRuns[i] + ": " + texts.Text(TextKey::KeptByInterruptedRun);
    });
    // Files cut short were still converted: that alone is a notice, not an error.
    if (!result.Failures.empty())
        host_.Prompts().ShowErrorMessage(message);
    else if (!message.empty())
        host_.Prompts().ShowNotice(message);
}

void FilesListPage::FitPathColumn() {
    // Paths run longer than names: three fifths of what the Size column leaves.
    const int free = view_->viewport()->width() - view_->columnWidth(2);
    view_->setColumnWidth(1, std::max(80, free * 3 / 5));
}

void FilesListPage::PopUpAtCurrentRow() {
    // With no current index, the first selected row is used, or row 0 when nothing is selected.
    // The menu opens at that row's bottom-left corner.
    if (model_->rowCount() == 0)
        return;
    QModelIndex current = view_->currentIndex();
    if (!current.isValid()) {
        const std::vector<std::size_t> rows = SelectedRows();
        current = model_->index(rows.empty() ? 0 : static_cast<int>(rows.front()), 0);
    }
    // The menu offers what the selection allows, so the current row is part of it.
    if (!view_->selectionModel()->isRowSelected(current.row(), {}))
        SelectOnly(current.row());
    host_.Commands().SetRemoveEnabled(RemoveReady());
    view_->scrollTo(current);
    const QRect row = view_->visualRect(model_->index(current.row(), 0));
    if (QMenu* menu = BuildContextMenu())
        menu->popup(view_->viewport()->mapToGlobal(row.bottomLeft()));
}

QMenu* FilesListPage::BuildContextMenu() {
    // One selected row offers Open and Remove, several offer only Remove, and none gives no menu.
    // The menu and its shared actions are reused, so each call clears the menu and fills it again.
    const std::size_t selected = SelectedRows().size();
    contextMenu_->clear();
    if (selected == 1)
        contextMenu_->addAction(openAction_);
    if (selected >= 1)
        contextMenu_->addAction(removeAction_);
    return contextMenu_->isEmpty() ? nullptr : contextMenu_;
}

void FilesListPage::StepSelection(bool up) {
    // Moves from the first selected row, clamped at both ends, and leaves exactly one row
    // selected; with nothing selected, row 0 is chosen. Example: rows 3 and 7 are selected, and
    // Down selects only row 4.
    const int count = model_->rowCount();
    if (count == 0)
        return;
    const std::vector<std::size_t> selected = SelectedRows();
    int row = 0;
    if (!selected.empty()) {
        const int first = static_cast<int>(selected.front());
        row = up ? std::max(first - 1, 0) : std::min(first + 1, count - 1);
    }
    SelectOnly(row);
}

bool FilesListPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Remove from List follows whether the press hit a row.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool hit = view_->indexAt(mouse->position().toPoint()).isValid();
        // A press on empty space below the rows disables Remove, even though the view may keep its
        // selection.
        host_.Commands().SetRemoveEnabled(host_.ActivePage() == kFilesListPage && hit);
    } else if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked so the number pad's arrows count as plain Up and Down.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        // Only unmodified arrows are taken over. With Shift or Ctrl held, they go to the view's
        // own extended selection.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && !held) {
            StepSelection(key->key() == Qt::Key_Up);
            return true;
        }
        // The Menu key or Shift+F10 opens the menu at the current row.
        if ((key->key() == Qt::Key_Menu && !held) ||
            (key->key() == Qt::Key_F10 && held == Qt::ShiftModifier)) {
            PopUpAtCurrentRow();
            return true;
        }
    } else if ((watched == view_ || watched == view_->viewport()) &&
               event->type() == QEvent::ContextMenu &&
               static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        // The keyboard's menu request opens at the current row, not where the pointer is.
        PopUpAtCurrentRow();
        return true;
    } else if (watched == view_->viewport() && event->type() == QEvent::Resize) {
        FitPathColumn();
    }
    // Events not consumed above, including mouse presses and resizes after their handling, go on
    // to the default filter.
    return QWidget::eventFilter(watched, event);
}

}  // namespace velorith
