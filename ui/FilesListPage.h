#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QWidget>
#include <functional>
#include <vector>

#include "batch/FilesList.h"

class QTableView;
class QMenu;

namespace velorith {

class Platform;

// The rows of a FilesList for a Qt view: Filename (with the file's small icon), Path, Size.
// Icons are taken from the platform when rows arrive and kept per file type.
class FilesListModel : public QAbstractTableModel, public FilesListObserver {
    Q_OBJECT
  public:
    FilesListModel(const FilesList& files, Platform& desktop, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void SetHeaders(const QStringList& headers);

    void RowsAboutToBeInserted(std::size_t first, std::size_t count) override;
    void RowsInserted(std::size_t first, std::size_t count) override;
    void RowsAboutToBeRemoved(std::size_t first, std::size_t count) override;
    void RowsRemoved(std::size_t first, std::size_t count) override;

  private:
    QIcon IconFor(const FileRow& row) const;

    const FilesList& files_;
    Platform& desktop_;
    QStringList headers_;
    mutable QHash<QString, QIcon> icons_;  // by lower-case extension
};

// Page 1, "Files List": the list of files a batch converts, with its context menu.
class FilesListPage : public QWidget {
    Q_OBJECT
  public:
    FilesListPage(FilesList& files, Platform& desktop, QWidget* parent = nullptr);
    ~FilesListPage() override;

    QTableView* View() const { return view_; }
    FilesListModel* Model() const { return model_; }
    // Row indices selected, ascending.
    std::vector<std::size_t> SelectedRows() const;
    bool HasSelection() const;
    // Makes row the only selected one (and the current one).
    void SelectOnly(int row);
    void SelectAllRows();
    // Texts "033", "034", "035" for the columns, "053" and "006" for the context menu.
    void SetTexts(const QStringList& headers, const QString& open, const QString& remove);
    // The Path column is 384 wide while more than 15 rows are listed (room for the scroll bar),
    // 400 otherwise.
    void FitPathColumn();
    // The context menu as it is built for the current selection: "Open" for exactly one row,
    // "Remove from List" for one or more. Null when neither applies.
    QMenu* BuildContextMenu();

  signals:
    // A mouse button went down on the list; hit is true when it was over a row.
    void ListPressed(bool hit);
    void OpenRequested();
    void RemoveRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void StepSelection(bool up);

    FilesList& files_;
    FilesListModel* model_;
    QTableView* view_;
    QMenu* contextMenu_;
    QAction* openAction_;
    QAction* removeAction_;
};

}  // namespace velorith
