#pragma once
// The table model behind FlexGrid. Grid row 0 and grid column 0 are the
// fixed header row and column: the view shows them as its horizontal and
// vertical headers, so model cell (i, j) is grid cell (i + 1, j + 1).
#include "flexgridstore.h"

#include <QAbstractTableModel>
#include <QColor>
#include <vector>

namespace velmora {

class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const FlexGridStore &store() const { return store_; }
    // Takes a freshly loaded store in place of the current one; every row
    // is shown.
    void replace(FlexGridStore &&store);

    // Shows only the store rows `rows` (ascending, each 1..), or all again.
    // Grid rows are then numbered among the rows shown.
    void showRows(std::vector<int> rows);
    void showAllRows();
    bool showsSomeRows() const { return filtered_; }
    // Rows as the grid numbers them (the header row included), and the
    // store row behind grid row `row` (-1 when there is none).
    int gridRows() const { return filtered_ ? int(shown_.size()) + 1 : store_.rows(); }
    int storeRow(int row) const
    {
        if (!filtered_ || row <= 0)
            return row;
        return std::size_t(row - 1) < shown_.size() ? shown_[std::size_t(row - 1)] : -1;
    }
    void setCell(int row, int col, QByteArrayView utf8);
    void setMarked(int row, int col, bool on);
    void setMarkColor(const QColor &c) { markColor_ = c; }
    QColor markColor() const { return markColor_; }

private:
    // Cell writes come in bulk (a whole view's expenses); the view hears of
    // them once, from the event loop, rather than once per cell.
    void changedLater();

    FlexGridStore store_;
    std::vector<int> shown_;
    bool filtered_ = false;
    QColor markColor_ = QColor(255, 0, 0);
    bool changePosted_ = false;
};

} // namespace velmora
