/*
 * Writes an import's undo record through the ledger's connection into the journal attached as
 * schema j. attachForImport attaches the journal before the import's transaction, and recordImport
 * runs inside that transaction once the entries are written. importRefusalText rewords every
 * failure but keeps SQLite's code.
 */
#include "importrecord.h"

#include "attached.h"
#include "data/statements.h"
#include "entryvalues.h"
#include "journalfile.h"
#include "journalsql.h"
#include "platform/clock.h"
#include "settle.h"

namespace velmora::journal {

using data::DbError;

DbError attachForImport(const data::SqliteDb &ledger, const QString &ledgerPath)
{
    if (DbError e = attachJournal(ledger, ledgerPath); e.failed())
        return {e.number, importRefusalText(e)};
    return DbError::none();
}

DbError recordImport(const data::SqliteDb &ledger, const QString &file, const QString &format, int added)
{
    if (added <= 0)
        return DbError::none(); // nothing added, nothing to take back
    data::SqliteStmt action;
    if (DbError e = prepare(ledger, sql::kAttachedInsertImport, action, QString()); e.failed())
        return {e.number, importRefusalText(e)};
    bindText(action.get(), 1, data::canonicalDateTime(clock().now()));
    bindText(action.get(), 2, file);
    bindText(action.get(), 3, format);
    if (const int rc = action.step(); rc != SQLITE_DONE)
        return {rc, importRefusalText(failure(rc, ledger, QString::fromUtf8(sqlite3_db_filename(ledger.get(), "j"))))};
    // seq is the INTEGER PRIMARY KEY, so the last inserted rowid is the new action's number.
    const qint64 seq = sqlite3_last_insert_rowid(ledger.get());
    data::SqliteStmt rows;
    if (DbError e = prepare(ledger, sql::kAttachedImportRows, rows, QString()); e.failed())
        return {e.number, importRefusalText(e)};
    sqlite3_bind_int64(rows.get(), 1, seq);
    // The rows are the newest `added` entries by ID: with added 3 and the ledger's highest IDs 10,
    // 11 and 12, those three are recorded as side 1.
    sqlite3_bind_int(rows.get(), 2, added);
    if (const int rc = rows.step(); rc != SQLITE_DONE)
        return {rc, importRefusalText(failure(rc, ledger, QString::fromUtf8(sqlite3_db_filename(ledger.get(), "j"))))};
    // The record is written, so the import's transaction holds the
    // journal's write lock: its mode stays what this answers until commit.
    if (DbError e = attachedInRollbackMode(ledger, sql::kAttachedMode); e.failed())
        return {e.number, importRefusalText(e)};
    return DbError::none();
}

QString importRefusalText(const DbError &e)
{
    return QStringLiteral("没有导入：无法把这次导入写入撤销记录，导入后将无法撤销，所以没有写入任何帐目。\r\n原因：%1")
        .arg(e.description);
}

} // namespace velmora::journal
