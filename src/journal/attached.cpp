#include "attached.h"

#include "data/connection.h"
#include "journalfile.h"
#include "journalsql.h"
#include "settle.h"

#include <QFile>

namespace velmora::journal {

using data::DbError;

DbError openAttached(const QString &ledgerPath, data::SqliteDb &db, bool &exists)
{
    const QString journalPath = journalPathFor(ledgerPath);
    exists = QFile::exists(journalPath);
    if (!exists)
        return DbError::none();
    if (DbError e = data::openLedgerFile(ledgerPath, db); e.failed())
        return e;
    {
        JournalFile journal;
        if (DbError e = journal.open(ledgerPath); e.failed())
            return e;
        if (DbError e = settlePending(journal, db); e.failed())
            return e;
    }
    data::SqliteStmt st;
    if (DbError e = prepare(db, sql::kAttach, st, journalPath); e.failed())
        return e;
    bindText(st.get(), 1, journalPath);
    if (const int rc = st.step(); rc != SQLITE_DONE)
        return failure(rc, db, journalPath);
    return DbError::none();
}

DbError runSeq(const data::SqliteDb &db, const char *text, qint64 seq)
{
    data::SqliteStmt st;
    if (DbError err = prepare(db, text, st, QString()); err.failed())
        return err;
    sqlite3_bind_int64(st.get(), 1, seq);
    const int rc = st.step();
    return rc == SQLITE_DONE ? DbError::none() : ledgerFailure(rc, db);
}

DbError attachedRows(const data::SqliteDb &db, qint64 seq, int side, QList<EntryValues> &out)
{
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
    bindEntry(st.get(), e, 1);
    const int rc = st.step();
    return rc == SQLITE_DONE ? DbError::none() : ledgerFailure(rc, db);
}

} // namespace velmora::journal
