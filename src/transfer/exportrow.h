#pragma once
// One ledger row as the export writes it, in CSV or QIF. Another tool may
// have left a NUL or bytes that are no UTF-8 in a text; written as they
// are they would make the whole file unreadable to the import, so each
// becomes U+FFFD and the row says so, for the user to be told.
#include <QByteArray>

struct sqlite3_stmt;

namespace velmora::transfer {

class ExportRow {
public:
    // Append the row `st` stands on (the columns of sql::kAllEntries).
    void appendCsv(QByteArray &out, sqlite3_stmt *st);
    void appendQif(QByteArray &out, sqlite3_stmt *st);
    // True when the row last appended had a text repaired.
    bool repaired() const { return repaired_; }

private:
    QByteArrayView text(sqlite3_stmt *st, int c);
    void appendCsvAmount(QByteArray &out, sqlite3_stmt *st);

    QByteArray slots_[6];
    bool repaired_ = false;
};

} // namespace velmora::transfer
