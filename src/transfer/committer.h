#pragma once
// Writes an import's entries into the ledger: one transaction, all or
// nothing, every value bound.
#include "bill.h"

#include "data/dberror.h"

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

// Adds `rows` to the ledger file `ledgerPath` in one transaction. A row
// equal to an entry already in the ledger is counted as a duplicate and not
// added (the ledger may have changed since the plan was made). Cancelling
// or any failure leaves the ledger as it was.
CommitResult commitEntries(const QString &ledgerPath, const QList<BillRow> &rows, const Progress &progress = {});

} // namespace velmora::transfer
