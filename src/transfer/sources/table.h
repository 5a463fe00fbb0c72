#pragma once
// One table of cells, whatever file it came from: the records of a
// delimited text, the rows of a worksheet, an archive member's either. The
// readers of WeChat Pay, Alipay, the bank presets, the column mapping and
// our own CSV read this, never the file.
//
// The cells are held back to back in one UTF-8 buffer with an end offset
// each: a bill of a million rows is some ten million cells, and a QString
// apiece would cost several times the file's own size.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace velmora::transfer {

// What kind of file the table was read from.
enum class SourceKind { Text, Xlsx, Xls };

class Table {
public:
    // Building: the cells of a row in order, then endRow.
    void addCell(QStringView text);
    void addCellUtf8(QByteArrayView utf8);
    // `line`: the text line the row starts on, or the sheet's row number,
    // from 1. `lastLine`: the line it ends on (a quoted cell may span
    // lines); 0 means the same as `line`. `cutShort`: the file ended inside
    // an open quote, so the row swallowed everything after `line`.
    void endRow(int line, int lastLine = 0, bool cutShort = false);
    void reserve(qsizetype bytes, qsizetype cells, qsizetype rows);
    // The rows of `other` after these; the first `shifted` of them have
    // `lineShift` added to their lines.
    void appendRows(const Table &other, int lineShift, int shifted);

    int rowCount() const { return int(rows_.size()); }
    int line(int row) const { return rows_[size_t(row)].line; }
    int lastLine(int row) const { return rows_[size_t(row)].lastLine; }
    bool cutShort(int row) const { return rows_[size_t(row)].cutShort; }
    int cellCount(int row) const { return rows_[size_t(row)].count; }
    // "" beyond the row's end.
    QString cell(int row, int col) const;
    QByteArrayView cellUtf8(int row, int col) const;
    QStringList cells(int row) const;
    // True when every cell of the row is empty (or it has none).
    bool blankRow(int row) const;

    SourceKind kind = SourceKind::Text;
    QString encoding;     // text: "UTF-8", "UTF-8（带 BOM）", "GBK"; empty otherwise
    QChar delimiter;      // text: the delimiter the records were split on
    QString sheet;        // workbook: the sheet's name

private:
    struct Row {
        int line = 0;
        int lastLine = 0;
        quint32 first = 0;  // index of the row's first cell in ends_
        quint32 count = 0;
        bool cutShort = false;
    };
    QByteArray text_;
    std::vector<quint32> ends_;
    std::vector<Row> rows_;
};

} // namespace velmora::transfer
