#pragma once
// The ledger grid: a table with one fixed header row (row 0, shown as the
// horizontal header) and one fixed leading column (column 0, shown as the
// vertical header), filled by binding a query's rows. The texts are kept
// compactly (flexgridstore.h), so a view of a million entries opens and
// scrolls smoothly.
//
// Rows and columns are numbered as the grid's users see them: row 0 is the
// header row, rows 1.. the bound rows; column 0 the fixed column, columns
// 1.. the fields. Out-of-range reads give "" (or 0) and out-of-range
// writes are ignored, so a stray index never ends the caller's work.
#include "platform/rowsink.h"

#include <QColor>
#include <QTableView>
#include <functional>
#include <vector>

namespace velmora {

class FlexGridModel;
class FlexGridStore;

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);

    // Binds a result: `fill` runs a query into the sink it is given (for
    // instance data::queryRows). When it answers true the grid holds a copy
    // of the whole result (row 0 the column names, the rows from row 1, the
    // fields from column 1) and the current cell is (1, 1); when it answers
    // false the grid keeps what it held before.
    bool bind(const std::function<bool(RowSink &)> &fill);

    // Shows only some of the bound rows: `rows` are bound row numbers (1..,
    // ascending). Rows(), TextMatrix, Row() and the rest then number the
    // rows shown, row 1 the first of them; the bound rows stay as they are.
    // showAllRows() shows every bound row again, as a bind does.
    void showRows(std::vector<int> rows);
    void showAllRows();
    bool showsSomeRows() const;
    // Every bound row, whichever are shown, numbered as bound; valid until
    // the next bind or cell write (another thread may read it meanwhile).
    const FlexGridStore &boundRows() const;

    int Rows() const;
    int Cols() const;
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    // The cell's UTF-8 bytes without a QString; valid until the grid next
    // changes.
    QByteArrayView cellUtf8(int row, int col) const;
    void setCellUtf8(int row, int col, QByteArrayView utf8);

    // Widths in twips; column 0 is the fixed column (the vertical header).
    double ColWidth(int col) const;
    void setColWidth(int col, double twips);

    // The current cell. After a double-click Row() is the row that was
    // double-clicked. Writes outside 0..Rows()-1 / 0..Cols()-1 are ignored.
    int Row() const { return row_; }
    int Col() const { return col_; }
    void setRow(int row);
    void setCol(int col);

    // Colours the current cell's text; the grid has one mark colour (the
    // last one written), and an invalid colour clears the mark. Only
    // columns 0 to 7 can be marked.
    void setCellForeColor(const QColor &color);
    QColor cellForeColor(int row, int col) const; // invalid when unmarked

    // The least height of every row, in twips (0: the font's height).
    double RowHeightMin() const { return rowHeightMin_; }
    void setRowHeightMin(double twips);

    // The memory the grid's texts take, and the texts' own size.
    std::size_t byteCount() const;
    std::size_t textBytes() const;

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void applyRowHeight();
    void resetColumns();
    void syncCurrentLater();

    FlexGridModel *model_;
    int row_ = 1;
    int col_ = 1;
    double rowHeightMin_ = 0;
    std::vector<double> colTwips_; // index = grid column
    bool syncPosted_ = false;
};

} // namespace velmora
