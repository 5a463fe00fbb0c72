/*
 * Table keeps every cell's UTF-8 bytes back to back in text_, the end offset of each cell in
 * ends_, and for each row its first cell index and count in rows_. Cells are added one by one and
 * then closed into a row by endRow, which claims every cell added since the last row. Reads slice
 * text_ between consecutive end offsets.
 */
#include "table.h"

namespace velmora::transfer {

void Table::addCell(QStringView text)
{
    text_ += text.toUtf8();
    ends_.push_back(quint32(text_.size()));
}

void Table::addCellUtf8(QByteArrayView utf8)
{
    text_.append(utf8.data(), utf8.size());
    ends_.push_back(quint32(text_.size()));
}

void Table::endRow(int line, int lastLine, bool cutShort)
{
    // A new row starts where the previous one stopped: a last row with first 3 and count 2 makes
    // this one start at cell 5.
    const quint32 first = rows_.empty() ? 0 : rows_.back().first + rows_.back().count;
    rows_.push_back(Row{line, lastLine > 0 ? lastLine : line, first, quint32(ends_.size()) - first, cutShort});
}

void Table::reserve(qsizetype bytes, qsizetype cells, qsizetype rows)
{
    text_.reserve(bytes);
    ends_.reserve(size_t(cells));
    rows_.reserve(size_t(rows));
}

void Table::appendRows(const Table &other, int lineShift, int shifted)
{
    // Offsets in `other` are counted from its own start, so they are moved past this table's
    // existing text and cells.
    const quint32 textBase = quint32(text_.size());
    const quint32 cellBase = quint32(ends_.size());
    text_ += other.text_;
    ends_.reserve(ends_.size() + other.ends_.size());
    for (const quint32 end : other.ends_)
        ends_.push_back(end + textBase);
    rows_.reserve(rows_.size() + other.rows_.size());
    for (size_t i = 0; i < other.rows_.size(); ++i) {
        Row row = other.rows_[i];
        row.first += cellBase;
        // Only the leading `shifted` rows get lineShift; the rows after them keep their own lines.
        if (i < size_t(shifted)) {
            row.line += lineShift;
            row.lastLine += lineShift;
        }
        rows_.push_back(row);
    }
}

QByteArrayView Table::cellUtf8(int row, int col) const
{
    const Row &r = rows_[size_t(row)];
    // A column outside the row yields an empty view rather than reading into the next row.
    if (col < 0 || quint32(col) >= r.count)
        return {};
    const size_t i = r.first + quint32(col);
    // A cell begins where the previous cell ended, or at 0 for the first cell; with ends {3, 3,
    // 7}, cell 1 is empty and cell 2 spans bytes 3 to 7.
    const quint32 begin = i == 0 ? 0 : ends_[i - 1];
    return QByteArrayView(text_.constData() + begin, ends_[i] - begin);
}

QString Table::cell(int row, int col) const
{
    return QString::fromUtf8(cellUtf8(row, col));
}

QStringList Table::cells(int row) const
{
    QStringList out;
    const int n = cellCount(row);
    out.reserve(n);
    for (int c = 0; c < n; ++c)
        out << cell(row, c);
    return out;
}

bool Table::blankRow(int row) const
{
    const Row &r = rows_[size_t(row)];
    for (quint32 c = 0; c < r.count; ++c)
        if (!cellUtf8(row, int(c)).isEmpty())
            return false;
    return true;
}

} // namespace velmora::transfer
