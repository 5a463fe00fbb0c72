#pragma once
// Writes an import's entries into the ledger: one transaction, all or
// nothing, every value bound.
#include "bill.h"
#include "importplan.h"

#include "data/dberror.h"
#include "data/sqlitehandles.h"

#include <functional>

namespace velmora::transfer {

// Told how far the work is; answering false cancels it.
using Progress = std::function<bool(qint64 done, qint64 total)>;

struct CommitResult {
    int added = 0;
    int duplicates = 0;   // rows that an entry written since the preview now equals
    bool cancelled = false;
    data::DbError error;
};

// Keeps a record of the import beside the ledger, in the same transaction
// as its entries. `attach` runs on the open connection before the
// transaction begins: a failure refuses the import before anything is
// written. `record` runs inside it after the last entry, with the number
// added: a failure rolls the whole import back.
struct CommitRecorder {
    std::function<data::DbError(const data::SqliteDb &db)> attach;
    std::function<data::DbError(const data::SqliteDb &db, int added)> record;
};

// Adds `rows` to the ledger file `ledgerPath` in one transaction. `planned`
// is the ledger as the plan saw it: the rows are what the bill holds beyond
// those entries. Entries written since (by another copy of the program, or
// an import of the same bill meanwhile) are counted again under the write
// lock, and the rows they now stand for are counted as duplicates and not
// added. Cancelling or any failure leaves the ledger as it was.
CommitResult commitEntries(const QString &ledgerPath, const BillRows &rows, const Progress &progress = {},
                           const LedgerCounts &planned = {}, const CommitRecorder &recorder = {});

} // namespace velmora::transfer
