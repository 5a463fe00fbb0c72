/*
 * Attaches the undo journal to a ledger connection as schema "j", so that ledger changes and
 * journal marks can share one transaction, and keeps both files in rollback-journal mode.
 * openAttached opens the ledger only when a journal file exists, then attachJournal opens, settles
 * and attaches the journal and checks its mode. The remaining helpers prepare, bind and step one
 * statement on that connection, reporting step failures through ledgerFailure.
 */
#include "attached.h"

#include "data/connection.h"
#include "journalfile.h"
#include "journalsql.h"
#include "settle.h"

#include <QFile>

namespace velmora::journal {

using data::DbError;

DbError attachJournal(const data::SqliteDb &ledger, const QString &ledgerPath)
{
    // The journal in rollback-journal mode, settled, and held open until it
    // is attached, so that no other copy can make it a write-ahead log
    // meanwhile; attached, it is asked for the mode once more.
    JournalFile journal;
    if (DbError e = journal.open(ledgerPath, JournalFile::Mode::Rollback); e.failed())
        return e;
    if (DbError e = settlePending(journal, ledger); e.failed())
        return e;
    data::SqliteStmt st;
    if (DbError e = prepare(ledger, sql::kAttach, st, journal.path()); e.failed())
        return e;
    // The journal's file path is bound as ?1 of the attach statement.
    bindText(st.get(), 1, journal.path());
    if (const int rc = st.step(); rc != SQLITE_DONE)
        return failure(rc, ledger, journal.path());
    // Asked again through the ledger connection, now that the journal is attached.
    return attachedInRollbackMode(ledger, sql::kAttachedRollbackMode);
}

DbError attachedInRollbackMode(const data::SqliteDb &db, const char *modeQuery)
{
    data::SqliteStmt st;
    if (DbError e = prepare(db, modeQuery, st, QString()); e.failed())
        return e;
    // Path of the attached "j" file, used only in the error text.
    const QString journalPath = QString::fromUtf8(sqlite3_db_filename(db.get(), "j"));
    const int rc = st.step();
    if (rc != SQLITE_ROW)
        return failure(rc, db, journalPath);
    const QString mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    // Any other mode, for example "wal", is reported as SQLITE_BUSY with the busy-file text.
    if (mode.compare(u"delete", Qt::CaseInsensitive) != 0)
        return {SQLITE_BUSY, busyFileText(journalPath)};
    return DbError::none();
}

DbError openAttached(const QString &ledgerPath, data::SqliteDb &db, bool &exists)
{
    exists = QFile::exists(journalPathFor(ledgerPath));
    // No journal file: db is left unopened and no error is returned.
    if (!exists)
        return DbError::none();
    if (DbError e = data::openLedgerFile(ledgerPath, db); e.failed())
        return e;
    return attachJournal(db, ledgerPath);
}

DbError runSeq(const data::SqliteDb &db, const char *text, qint64 seq)
{
    data::SqliteStmt st;
    if (DbError err = prepare(db, text, st, QString()); err.failed())
        return err;
    sqlite3_bind_int64(st.get(), 1, seq);
    const int rc = st.step();
    // Any result but SQLITE_DONE, SQLITE_ROW included, counts as a failure.
    return rc == SQLITE_DONE ? DbError::none() : ledgerFailure(rc, db);
}

DbError attachedRows(const data::SqliteDb &db, qint64 seq, int side, QList<EntryValues> &out)
{
    // Cleared first; a failed step leaves the rows read so far in out.
    out.clear();
    data::SqliteStmt st;
    if (DbError e = prepare(db, sql::kAttachedRowsOfSide, st, QString()); e.failed())
        return e;
    sqlite3_bind_int64(st.get(), 1, seq);
    sqlite3_bind_int(st.get(), 2, side);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW)
        out.append(readEntry(st.get()));
    return rc == SQLITE_DONE ? DbError::none() : ledgerFailure(rc, db);
}

DbError runEntry(const data::SqliteDb &db, const char *text, const EntryValues &e)
{
    data::SqliteStmt st;
    if (DbError err = prepare(db, text, st, QString()); err.failed())
        return err;
    // Entry bound from ?1, its id first.
    bindEntry(st.get(), e, 1);
    const int rc = st.step();
    return rc == SQLITE_DONE ? DbError::none() : ledgerFailure(rc, db);
}

} // namespace velmora::journal
