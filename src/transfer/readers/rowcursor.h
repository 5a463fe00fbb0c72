#pragma once
// The rows of a table as the readers walk them, whatever the source: the
// records of a delimited text, read where the text stands, or the rows of
// a worksheet. Readers see records with their line (or sheet row) numbers
// and never the file.
#include "transfer/fields.h"
#include "transfer/sources/table.h"

namespace velmora::transfer {

class RowCursor {
public:
    virtual ~RowCursor() = default;
    // The next row, false at the end.
    virtual bool next(Record &out) = 0;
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
    explicit TableRows(const Table &table) : table_(table) {}
    bool next(Record &out) override;

private:
    const Table &table_;
    int row_ = 0;
};

} // namespace velmora::transfer
