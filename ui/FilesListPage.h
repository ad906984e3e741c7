#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QWidget>
#include <functional>
#include <vector>

#include "batch/FilesList.h"
#include "ui/PageHost.h"

class QTableView;
class QMenu;

namespace velorith {

class Platform;

// The rows of a FilesList for a Qt view: Filename (with the file's small icon), Path, Size (shown
// readable, "1.2 GB"; its number of bytes under kSizeBytesRole).
// Icons are taken from the platform when rows arrive and kept per file type.
class FilesListModel : public QAbstractTableModel, public FilesListObserver {
    Q_OBJECT
  public:
    FilesListModel(const FilesList& files, Platform& desktop, const UiStrings& texts,
                   QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void SetHeaders(const QStringList& headers);
    // The sizes are shown again in the current language's words.
    void RefreshSizes();

    // The role under which the Size column holds its number of bytes (qint64).
    static constexpr int kSizeBytesRole = Qt::UserRole;

    void RowsAboutToBeInserted(std::size_t first, std::size_t count) override;
    void RowsInserted(std::size_t first, std::size_t count) override;
    void RowsAboutToBeRemoved(std::size_t first, std::size_t count) override;
    void RowsRemoved(std::size_t first, std::size_t count) override;

  private:
    QIcon IconFor(const FileRow& row) const;

    const FilesList& files_;
    Platform& desktop_;
    const UiStrings& texts_;
    QStringList headers_;
    mutable QHash<QString, QIcon> icons_;  // by lower-case extension
};

// Page 1, "Files List": the list of files a batch converts, with its context menu. The page adds
// files (picked, found by a folder scan, dropped), removes and selects them, shows their count
// and runs the batch over them.
class FilesListPage : public WindowPage {
    Q_OBJECT
  public:
    FilesListPage(FilesList& files, PageHost& host, QWidget* parent = nullptr);
    ~FilesListPage() override;

    // The list is not empty.
    bool StartReady() const override { return !files_.empty(); }
    void Activate() override;
    void ApplyTexts(const UiStrings& texts) override;
    void RunConversion() override;
    void FocusFirstField() override;
    void RunEditCommand(std::optional<EditCommand> command) override;
    void TakeDroppedFiles(const std::vector<std::string>& paths) override;
    // Each folder's tree is added as Add Folder adds it, once the drop itself is over.
    void TakeDroppedFolders(const std::vector<std::string>& folders) override;
    // The list, while it holds a file.
    std::vector<QWidget*> FocusStops() const override;
    // The page entered from the keyboard: the list focused, its first file the only selection.
    void FocusListAtFirstFile();

    // Add Files: the open dialog with multiple selection.
    void AddFiles();
    // Add Folder: the folder dialog, starting in the folder used last (this session) or else in
    // the documents folder, then a scan of the folder tree.
    void AddFolder();
    // Remove from List: the selected rows.
    void RemoveFromList();
    // Files given on the command line.
    void AddPaths(const std::vector<std::string>& paths);
    // Status panel 0: "Listed Files:" and the count.
    void ShowListCount();

    // The list is not empty and has a selected row.
    bool RemoveReady() const { return !files_.empty() && HasSelection(); }
    // Row indices selected, ascending.
    std::vector<std::size_t> SelectedRows() const;
    bool HasSelection() const;
    // Makes row the only selected one (and the current one).
    void SelectOnly(int row);
    void SelectAllRows();
    // The Path column takes three fifths of the width the Size column leaves; Filename
    // stretches over the rest (less the scroll bar while there is one).
    void FitPathColumn();
    // Shift+F10 and the Menu key: the context menu under the current row, which becomes the
    // selection when it was not part of it.
    void PopUpAtCurrentRow();
    // The context menu as it is built for the current selection: "Open" for exactly one row,
    // "Remove from List" for one or more. Null when neither applies.
    QMenu* BuildContextMenu();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The HTML files of folder's tree: wait cursor, stop flag cleared (Escape stops the scan),
    // the count in the status line as it grows; folder becomes the list folder.
    void ScanIntoList(const std::string& folder);
    void StepSelection(bool up);
    void OpenListedFile();
    // Select All on the list: every row, and the list takes the focus.
    void SelectAllListed();

    FilesList& files_;
    FilesListModel* model_;
    QTableView* view_;
    QMenu* contextMenu_;
    QAction* openAction_;
    QAction* removeAction_;
};

}  // namespace velorith
