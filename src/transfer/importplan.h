#pragma once
// What an import will do, before anything is written: the entries to add,
// and every row that will not be added with its reason.
#include "bill.h"

#include "data/dberror.h"

#include <QSet>

namespace velmora::data {
class SqliteDb;
}

namespace velmora::transfer {

// Two entries are the same when date and time, amount, kind, title and
// place are.
QString entryKey(const BillEntry &e);

// The earliest and latest date of `rows` ("" and "" when there are none).
std::pair<QString, QString> dateSpan(const QList<BillRow> &rows);

// The keys of the open ledger's entries dated from `first` to `last`.
data::DbError loadLedgerKeys(const data::SqliteDb &db, const std::pair<QString, QString> &span, QSet<QString> &keys);

struct ImportPlan {
    QList<BillRow> toAdd;
    QList<SkippedRow> skipped;  // the bill's own, then the duplicates; in line order
    int duplicates = 0;
    int skippedOther = 0;       // neutral, not paid, unparsed
    double income = 0;          // sums of what will be added
    double expense = 0;
};

// Sorts the bill's rows into those to add and the duplicates (of the
// ledger's entries in `ledgerKeys`, or of an earlier row of the file).
ImportPlan makePlan(const Bill &bill, const QSet<QString> &ledgerKeys);

} // namespace velmora::transfer
