#pragma once
// The ledger's connection with the journal attached as "j": undo and the
// bin change the ledger and mark the journal in one transaction, so that
// SQLite commits both or neither (both files in rollback-journal mode).
#include "data/dberror.h"
#include "data/sqlitehandles.h"
#include "entryvalues.h"
#include "journalsql.h"

#include <QList>

namespace velmora::journal {

// Opens the ledger read-write, settles what a crash left pending and
// attaches the journal. `exists` is false (and nothing opened) when the
// ledger has no journal yet.
data::DbError openAttached(const QString &ledgerPath, data::SqliteDb &db, bool &exists);

// Settles the journal and attaches it to `ledger` as "j", in
// rollback-journal mode.
data::DbError attachJournal(const data::SqliteDb &ledger, const QString &ledgerPath);
// Whether the attached journal is (still) in rollback-journal mode, asked
// by `modeQuery`; a journal another copy keeps as a write-ahead log is
// refused, since a transaction over both files would then not be whole.
data::DbError attachedInRollbackMode(const data::SqliteDb &db, const char *modeQuery);

// The rows of one side of an action, read through the attached journal.
data::DbError attachedRows(const data::SqliteDb &db, qint64 seq, int side, QList<EntryValues> &out);
// Runs `text` with the entry bound at ?1 (ID) and ?2..?6 (its values).
data::DbError runEntry(const data::SqliteDb &db, const char *text, const EntryValues &e);
// Runs `text` with `seq` at ?1.
data::DbError runSeq(const data::SqliteDb &db, const char *text, qint64 seq);

// One transaction over both files: begins, runs `body`, commits, or rolls
// back after a failure.
template <typename F>
data::DbError bothOrNeither(const data::SqliteDb &db, F body)
{
    if (data::DbError e = exec(db, "BEGIN IMMEDIATE", QString()); e.failed())
        return e;
    // Holding the journal's write lock now: its mode can no longer change.
    data::DbError e = attachedInRollbackMode(db, sql::kAttachedMode);
    if (!e.failed())
        e = body();
    if (!e.failed())
        e = exec(db, "COMMIT", QString());
    if (e.failed())
        exec(db, "ROLLBACK", QString());
    return e;
}

} // namespace velmora::journal
