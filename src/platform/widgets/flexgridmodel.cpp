/*
 * Presents a FlexGridStore to Qt views: data() and headerData() shift model indexes up by one into
 * grid numbering and pass rows through storeRow(), so a filtered view reads its shown rows
 * unchanged. Store swaps and row filters happen inside a model reset, while cell and mark writes
 * only post one queued repaint.
 */
#include "flexgridmodel.h"

#include "longtext.h"

#include <QMetaObject>

namespace velmora {

FlexGridModel::FlexGridModel(QObject *parent) : QAbstractTableModel(parent), store_(2, 2) {}

int FlexGridModel::rowCount(const QModelIndex &parent) const
{
    // Grid row 0 is the header, so 5 grid rows give 4 model rows, and a grid of one row or none
    // gives 0.
    return parent.isValid() || gridRows() < 1 ? 0 : gridRows() - 1;
}

int FlexGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || store_.cols() < 1 ? 0 : store_.cols() - 1;
}

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // A row past the shown list maps to -1, for which store_.cell() returns an empty view and
    // store_.marked() returns false.
    const int r = storeRow(index.row() + 1), c = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The view lays out what it is given; the whole text stays in the
        // store for TextMatrix.
        return shownTextUtf8(store_.cell(r, c));
    case Qt::ForegroundRole:
        return store_.marked(r, c) ? QVariant(markColor_) : QVariant();
    default:
        return {};
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return shownTextUtf8(store_.cell(0, section + 1));
    return shownTextUtf8(store_.cell(storeRow(section + 1), 0));
}

void FlexGridModel::replace(FlexGridStore &&store)
{
    beginResetModel();
    store_ = std::move(store);
    shown_.clear();
    filtered_ = false;
    endResetModel();
}

void FlexGridModel::showRows(std::vector<int> rows)
{
    beginResetModel();
    shown_ = std::move(rows);
    filtered_ = true;
    endResetModel();
}

void FlexGridModel::showAllRows()
{
    beginResetModel();
    // Swapping with an empty vector frees the list's memory, which clear() would keep.
    std::vector<int>().swap(shown_);
    filtered_ = false;
    endResetModel();
}

void FlexGridModel::setCell(int row, int col, QByteArrayView utf8)
{
    store_.setCell(row, col, utf8);
    changedLater();
}

void FlexGridModel::setMarked(int row, int col, bool on)
{
    store_.setMarked(row, col, on);
    changedLater();
}

void FlexGridModel::changedLater()
{
    if (changePosted_)
        return;
    changePosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            changePosted_ = false;
            // Counts are read when the queued call runs, so writes followed by a bind or filter
            // still cover the rows shown by then.
            const int rows = rowCount(), cols = columnCount();
            if (rows > 0 && cols > 0)
                emit dataChanged(index(0, 0), index(rows - 1, cols - 1));
            if (cols > 0)
                emit headerDataChanged(Qt::Horizontal, 0, cols - 1);
            if (rows > 0)
                emit headerDataChanged(Qt::Vertical, 0, rows - 1);
        },
        Qt::QueuedConnection);
}

} // namespace velmora
