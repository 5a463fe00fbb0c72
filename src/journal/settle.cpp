/*
 * Settles journal records left pending by an interrupted action, by comparing them with what the
 * ledger holds now, and provides the row reads and writes this needs. settlePending first reads
 * every pending action from the journal. For each action it reads the before and intended rows
 * with rowsOf. An insert is then looked up in the ledger with addedEntry, and any other kind is
 * checked with ledgerHolds against its before row. Each case ends in writeDone, which rewrites the
 * record as done, or in dropRecord, which removes it. Both write through settlingTransaction, and
 * each record gets its own transaction, run after that record's ledger reads.
 */
#include "settle.h"

#include "data/connection.h"
#include "journalsql.h"

namespace velmora::journal {

using data::DbError;

namespace {

// Runs `body` inside one immediate transaction of the journal.
template <typename F>
DbError inTransaction(const JournalFile &j, F body)
{
    // If BEGIN fails, nothing is open yet, so the error returns without a rollback.
    if (DbError e = exec(j.db(), sql::kBegin, j.path()); e.failed())
        return e;
    // Any failure inside the body undoes every write the body made.
    DbError e = body();
    if (e.failed()) {
        // The rollback's own result is ignored, so the caller sees the body's error.
        exec(j.db(), sql::kRollback, j.path());
        return e;
    }
    // When the body succeeds, the result is the commit's result, so a failed commit is reported as
    // a failed transaction.
    return exec(j.db(), sql::kCommit, j.path());
}

// The same for a commit that only settles a record after the ledger's
// statement: in a write-ahead log it skips its sync, since a settling lost
// to a power cut is done again by comparing with the ledger, and the next
// synced commit takes it to the disk anyway.
template <typename F>
DbError settlingTransaction(const JournalFile &j, F body)
{
    // Outside write-ahead mode the sync level is not touched.
    if (!j.writeAhead())
        return inTransaction(j, body);
    // If lowering the sync level fails, nothing has been written yet, so the error returns
    // directly.
    if (DbError e = exec(j.db(), sql::kSyncNormal, j.path()); e.failed())
        return e;
    DbError e = inTransaction(j, body);
    // Full sync is restored even after a failed transaction, so later commits on this connection
    // sync again. Its error is reported only when the transaction itself succeeded, so the first
    // failure wins.
    if (DbError full = exec(j.db(), sql::kSyncFull, j.path()); full.failed() && !e.failed())
        e = full;
    return e;
}

// Binds the sequence number at 1, the side at 2 and the entry from 3 on, then needs a single step
// to end in SQLITE_DONE.
DbError insertRow(const JournalFile &j, qint64 seq, int side, const EntryValues &e)
{
    data::SqliteStmt st;
    if (DbError err = prepare(j.db(), sql::kInsertRow, st, j.path()); err.failed())
        return err;
    sqlite3_bind_int64(st.get(), 1, seq);
    sqlite3_bind_int(st.get(), 2, side);
    bindEntry(st.get(), e, 3);
    const int rc = st.step();
    return rc == SQLITE_DONE ? DbError::none() : journalFailure(rc, j);
}

// Runs any statement whose only parameter is a sequence number. Here that means deleting an
// action's rows or the action itself.
DbError runWithSeq(const JournalFile &j, const char *text, qint64 seq)
{
    data::SqliteStmt st;
    if (DbError err = prepare(j.db(), text, st, j.path()); err.failed())
        return err;
    sqlite3_bind_int64(st.get(), 1, seq);
    const int rc = st.step();
    return rc == SQLITE_DONE ? DbError::none() : journalFailure(rc, j);
}

} // namespace

// Clears `out` first, so a sequence with no rows on that side gives an empty list and no error.
DbError rowsOf(const JournalFile &journal, qint64 seq, int side, QList<EntryValues> &out)
{
    out.clear();
    data::SqliteStmt st;
    if (DbError err = prepare(journal.db(), sql::kRowsOfSide, st, journal.path()); err.failed())
        return err;
    sqlite3_bind_int64(st.get(), 1, seq);
    sqlite3_bind_int(st.get(), 2, side);
    int rc;
    // Stepping ends on the first non-row code: DONE means every row was read, and anything else is
    // a journal failure.
    while ((rc = st.step()) == SQLITE_ROW)
        out.append(readEntry(st.get()));
    return rc == SQLITE_DONE ? DbError::none() : journalFailure(rc, journal);
}

DbError addedEntry(const data::SqliteDb &ledger, qint64 lastIdBefore, const EntryValues &intended,
                   std::optional<EntryValues> &out)
{
    // Reset first, so finding no matching entry leaves `out` empty and still returns no error.
    out.reset();
    data::SqliteStmt st;
    if (DbError err = prepare(ledger, sql::kLedgerAddedEntry, st, QString()); err.failed())
        return err;
    // bindEntry puts the values at 2..6; the query wants title, date,
    // place and kind at 2..5.
    EntryValues keys = intended;
    // The id slot, bound at 1, carries lastIdBefore, so the query can look past the ledger's last
    // id before the insert.
    keys.id = lastIdBefore;
    // Value 1 is dropped and the fifth slot is bound empty: [v0, v1, v2, v3, v4] becomes [v0, v2,
    // v3, v4, empty].
    keys.values = {intended.values[0], intended.values[2], intended.values[3], intended.values[4], StoredValue{}};
    bindEntry(st.get(), keys, 1);
    const int rc = st.step();
    // Only the first matching row is read.
    if (rc == SQLITE_ROW)
        out = readEntry(st.get());
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? DbError::none() : ledgerFailure(rc, ledger);
}

DbError writeDone(const JournalFile &journal, qint64 seq, const QString &kind, const QString &at, qint64 lastIdBefore,
                  const std::optional<EntryValues> &before, const std::optional<EntryValues> &after)
{
    // The record rewrite and its rows share one transaction, so a failed row insert leaves the old
    // record untouched.
    return settlingTransaction(journal, [&]() -> DbError {
        data::SqliteStmt st;
        if (DbError err = prepare(journal.db(), sql::kReplaceAction, st, journal.path()); err.failed())
            return err;
        sqlite3_bind_int64(st.get(), 1, seq);
        bindText(st.get(), 2, kind);
        bindText(st.get(), 3, QStringLiteral("done"));
        bindText(st.get(), 4, at);
        // Column 5 stays unbound, so NULL, unless there is a last id or the kind is insert. An
        // insert stores even 0, while settlePending passes 0 for other kinds, so their column
        // stays NULL.
        if (lastIdBefore > 0 || kind == u"insert")
            sqlite3_bind_int64(st.get(), 5, lastIdBefore);
        if (const int rc = st.step(); rc != SQLITE_DONE)
            return journalFailure(rc, journal);
        // Old rows of this sequence go before the new ones are written, so a rewritten record
        // never mixes rows of its old and new state.
        if (DbError err = runWithSeq(journal, sql::kDeleteRows, seq); err.failed())
            return err;
        // A missing side writes no row: a settled insert gets only an after row, a settled delete
        // only a before row.
        if (before)
            if (DbError err = insertRow(journal, seq, kBefore, *before); err.failed())
                return err;
        if (after)
            if (DbError err = insertRow(journal, seq, kAfter, *after); err.failed())
                return err;
        return DbError::none();
    });
}

DbError dropRecord(const JournalFile &journal, qint64 seq)
{
    // Rows are deleted before their action, inside one transaction.
    return settlingTransaction(journal, [&]() -> DbError {
        if (DbError err = runWithSeq(journal, sql::kDeleteRows, seq); err.failed())
            return err;
        return runWithSeq(journal, sql::kDeleteAction, seq);
    });
}

// Stops at the first error. Records settled before it stay settled, since each one committed on
// its own.
DbError settlePending(const JournalFile &journal, const data::SqliteDb &ledger)
{
    struct Pending {
        qint64 seq;
        QString kind;
        qint64 lastIdBefore;
        QString at;
    };
    QList<Pending> pending;
    {
        data::SqliteStmt st;
        if (DbError err = prepare(journal.db(), sql::kPendingActions, st, journal.path()); err.failed())
            return err;
        int rc;
        while ((rc = st.step()) == SQLITE_ROW)
            pending.append({sqlite3_column_int64(st.get(), 0),
                            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1))),
                            sqlite3_column_int64(st.get(), 2),
                            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 3)))});
        if (rc != SQLITE_DONE)
            return journalFailure(rc, journal);
    }
    for (const Pending &p : pending) {
        QList<EntryValues> before, intended;
        if (DbError err = rowsOf(journal, p.seq, kBefore, before); err.failed())
            return err;
        if (DbError err = rowsOf(journal, p.seq, kIntended, intended); err.failed())
            return err;
        DbError err;
        // An insert is done only if the ledger now has an entry after lastIdBefore with the
        // intended texts. With no intended row, or no match, the record is dropped.
        if (p.kind == u"insert") {
            std::optional<EntryValues> added;
            if (!intended.isEmpty())
                if (err = addedEntry(ledger, p.lastIdBefore, intended.first(), added); err.failed())
                    return err;
            err = added ? writeDone(journal, p.seq, p.kind, p.at, p.lastIdBefore, std::nullopt, added)
                        : dropRecord(journal, p.seq);
        } else if (before.isEmpty()) {
            err = dropRecord(journal, p.seq); // nothing was kept, nothing to settle
        } else {
            // The entry exactly as the record found it: the statement never ran.
            bool untouched = false;
            // `untouched` comes back true only when the ledger still holds the before row exactly.
            if (err = ledgerHolds(ledger, before.first(), untouched); err.failed())
                return err;
            if (untouched) {
                err = dropRecord(journal, p.seq);
            } else {
                std::optional<EntryValues> now;
                // Only an update takes the current entry under the before id as its after row. For
                // other kinds, such as a delete, `now` stays empty and only the before row is
                // written.
                if (p.kind == u"update")
                    if (err = entryById(ledger, before.first().id, now); err.failed())
                        return err;
                err = writeDone(journal, p.seq, p.kind, p.at, 0, before.first(), now);
            }
        }
        // Errors from dropRecord and writeDone end the loop here.
        if (err.failed())
            return err;
    }
    return DbError::none();
}

} // namespace velmora::journal
