#pragma once
// The rows of a table as the readers walk them, whatever the source: the
// records of a delimited text, read where the text stands, or the rows of
// a worksheet. Readers see records with their line (or sheet row) numbers
// and never the file.
#include "transfer/fields.h"
#include "transfer/sources/table.h"

#include <memory>

namespace velmora::transfer {

class RowCursor {
public:
    virtual ~RowCursor() = default;
    // The next row, false at the end.
    virtual bool next(Record &out) = 0;
    // The later half of the rows left, as a cursor of its own, this one
    // then ending where that begins; none when the rows cannot be split
    // (text read as it goes) or are too few to be worth it.
    virtual std::unique_ptr<RowCursor> splitOffRest() { return nullptr; }
};

class TextRows final : public RowCursor {
public:
    TextRows(QByteArrayView utf8, char delimiter, bool trim) : reader_(utf8, delimiter, trim) {}
    bool next(Record &out) override { return reader_.next(out); }

private:
    RecordReader reader_;
};

// A worksheet's rows, cells with the blanks around them removed as the
// text reader removes them.
class TableRows final : public RowCursor {
public:
    explicit TableRows(const Table &table) : TableRows(table, 0, table.rowCount()) {}
    bool next(Record &out) override;
    std::unique_ptr<RowCursor> splitOffRest() override;

private:
    TableRows(const Table &table, int from, int to) : table_(table), row_(from), end_(to) {}

    const Table &table_;
    int row_ = 0;
    int end_ = 0;
};

// Fewer rows left than this are read on one thread. Tests split small ones.
inline constexpr int kTableSplitRows = 20000;
void setTableSplitRows(int rows);

} // namespace velmora::transfer
