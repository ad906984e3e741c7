#include "ui/FilesListPage.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/PathParts.h"
#include "ui/Platform.h"
#include "ui/QtText.h"

namespace velorith {

FilesListModel::FilesListModel(const FilesList& files, Platform& desktop, QObject* parent)
    : QAbstractTableModel(parent), files_(files), desktop_(desktop) {
    headers_ = {QStringLiteral("Filename"), QStringLiteral("Path"), QStringLiteral("Size")};
}

int FilesListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(files_.size());
}

int FilesListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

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
                case 2:
                    return ToQString(row.Size);
            }
            break;
        case Qt::DecorationRole:
            if (index.column() == 0)
                return IconFor(row);
            break;
        case Qt::TextAlignmentRole:
            if (index.column() == 2)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant FilesListModel::headerData(int section, Qt::Orientation orientation, int role) const {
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
    emit headerDataChanged(Qt::Horizontal, 0, 2);
}

void FilesListModel::RowsAboutToBeInserted(std::size_t first, std::size_t count) {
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
    QString type = ToQString(ExtensionPart(row.Filename)).toLower();
    auto it = icons_.find(type);
    if (it == icons_.end())
        it = icons_.insert(type, desktop_.SmallFileIcon(row.InputPath()));
    return *it;
}

FilesListPage::FilesListPage(FilesList& files, Platform& desktop, QWidget* parent)
    : QWidget(parent), files_(files) {
    setObjectName(QStringLiteral("filesListPage"));
    model_ = new FilesListModel(files, desktop, this);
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
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setStretchLastSection(false);
    view_->setColumnWidth(0, 100);
    view_->setColumnWidth(2, 100);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setMinimumHeight(289);
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    view_->setColumnWidth(1, 384);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 8);
    layout->addWidget(view_);

    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("filesListMenu"));
    openAction_ = new QAction(QStringLiteral("Open"), this);
    openAction_->setObjectName(QStringLiteral("actionListOpen"));
    removeAction_ = new QAction(QStringLiteral("Remove from List"), this);
    removeAction_->setObjectName(QStringLiteral("actionListRemove"));
    connect(openAction_, &QAction::triggered, this, &FilesListPage::OpenRequested);
    connect(removeAction_, &QAction::triggered, this, &FilesListPage::RemoveRequested);
    connect(view_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QMenu* menu = BuildContextMenu())
            menu->popup(view_->viewport()->mapToGlobal(at));
    });
}

FilesListPage::~FilesListPage() {
    files_.SetObserver(nullptr);
}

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

void FilesListPage::SetTexts(const QStringList& headers, const QString& open,
                             const QString& remove) {
    model_->SetHeaders(headers);
    openAction_->setText(QString(open).replace(QLatin1Char('&'), QLatin1String("&&")));
    removeAction_->setText(QString(remove).replace(QLatin1Char('&'), QLatin1String("&&")));
}

void FilesListPage::FitPathColumn() {
    view_->setColumnWidth(1, files_.size() > 15 ? 384 : 400);
}

QMenu* FilesListPage::BuildContextMenu() {
    const std::size_t selected = SelectedRows().size();
    contextMenu_->clear();
    if (selected == 1)
        contextMenu_->addAction(openAction_);
    if (selected >= 1)
        contextMenu_->addAction(removeAction_);
    return contextMenu_->isEmpty() ? nullptr : contextMenu_;
}

void FilesListPage::StepSelection(bool up) {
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
        const auto* mouse = static_cast<QMouseEvent*>(event);
        emit ListPressed(view_->indexAt(mouse->position().toPoint()).isValid());
    } else if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            StepSelection(key->key() == Qt::Key_Up);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velorith
