#pragma once
// What an import will do, before anything is written: the entries to add,
// and every row that will not be added with its reason.
#include "bill.h"

#include "data/dberror.h"

#include <QHash>
#include <QList>

namespace velmora::data {
class SqliteDb;
}

namespace velmora::transfer {

// Two entries are the same when date and time, amount, kind, title and
// place are.
QString entryKey(const BillEntry &e);

// The earliest and latest date of `rows` ("" and "" when there are none).
std::pair<QString, QString> dateSpan(const BillRows &rows);

// How many entries of the ledger each key stands for. A bill may hold the
// same payment several times (three subway rides of one day at the same
// fare), so entries are compared as multisets, never as sets.
using LedgerCounts = QHash<QString, int>;

// The counts of the open ledger's entries dated from `first` to `last`.
data::DbError loadLedgerCounts(const data::SqliteDb &db, const std::pair<QString, QString> &span, LedgerCounts &counts);

// An entry of the ledger near a bill's days, which a row of the bill may
// be the same payment as, seen from another side (the bank statement and
// the payment app's bill both list a payment from a bank card).
struct LedgerEntry {
    qint64 id = 0;
    BillEntry entry;
};

// The ledger's entries from the day before `first` to the day after
// `last`, and their counts.
data::DbError loadLedgerNear(const data::SqliteDb &db, const std::pair<QString, QString> &span,
                             QList<LedgerEntry> &entries, LedgerCounts &counts);

struct ImportPlan {
    BillRows toAdd;
    QList<SkippedRow> skipped;  // the bill's own, then the duplicates; in line order
    int duplicates = 0;
    LedgerCounts ledgerCounts;  // the ledger as the plan saw it, for the committer
    int skippedOther = 0;       // neutral, not paid, unparsed, offered
    int possible = 0;           // possible duplicates (offered rows)
    double income = 0;          // sums of what will be added
    double expense = 0;
};

// Sorts the bill's rows into those to add and the duplicates. Rows of one
// file are never duplicates of each other: a row the file holds k times,
// whose entry the ledger holds m times, is added k - m times (at least 0),
// so that importing the same bill again adds nothing and real repeated
// payments are all kept.
//
// A row that is no exact duplicate, whose amount and kind equal an entry of
// `near` dated at most one calendar day apart, is a possible duplicate,
// paired one to one with that entry (three equal rides against one entry
// leave two rides plainly new). It is offered: left out by default when the
// row names the other channel, else ticked in.
ImportPlan makePlan(const Bill &bill, const LedgerCounts &ledger, const QList<LedgerEntry> &near = {});

} // namespace velmora::transfer
