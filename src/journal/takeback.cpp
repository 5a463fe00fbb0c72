/*
 * Takes back a restore from the bin and an import on a ledger connection with the journal
 * attached, and builds the texts that name entries undo left alone. Neither function opens or
 * commits a transaction itself. Both report into UndoOutcome: ids they changed go into touched,
 * and result and message are set at the end. A restore touches an entry only after ledgerHolds
 * confirms it still holds the values the action left; otherwise the entry is named in the message.
 */
#include "takeback.h"

#include "attached.h"
#include "data/connection.h"
#include "journalsql.h"
#include "settle.h"

#include <QStringList>

namespace velmora::journal {

using data::DbError;
using Result = UndoOutcome::Result;

// Formats the title followed by the id in brackets, for use inside the other messages.
QString named(const EntryValues &e) { return QStringLiteral("「%1」（编号 %2）").arg(e.title()).arg(e.id); }

QString leftAloneText(const EntryValues &e)
{
    return QStringLiteral("没有撤销：帐目%1在这次操作之后已被改动或删除，保持原样。").arg(named(e));
}

DbError takeBackRestore(const data::SqliteDb &db, qint64 seq, const QList<EntryValues> &before,
                        const QList<EntryValues> &after, UndoOutcome &out)
{
    // One text per entry the restore left that has since changed or gone.
    QStringList left;
    for (const EntryValues &a : after) {
        bool holds = false;
        if (DbError e = ledgerHolds(db, a, holds); e.failed())
            return e;
        if (!holds) {
            left.append(leftAloneText(a));
            continue;
        }
        // Finds the before row with the same id, the last one if several share it. With one, the
        // entry existed before and gets those values back; without one, the restore put the entry
        // back, so it is removed again.
        const EntryValues *changed = nullptr;
        for (const EntryValues &b : before)
            if (b.id == a.id)
                changed = &b;
        if (DbError e = changed ? runEntry(db, sql::kLedgerRestoreValues, *changed) : runSeq(db, sql::kLedgerRemove, a.id);
            e.failed())
            return e;
        // Only entries actually restored or removed are listed.
        out.touched.append(a.id);
    }
    QString source;
    {
        // The attached action's source is a comma-separated list of action numbers the restore
        // took out of the bin. No row leaves it empty, so no state is changed.
        data::SqliteStmt st;
        if (DbError e = prepare(db, sql::kAttachedSource, st, QString()); e.failed())
            return e;
        sqlite3_bind_int64(st.get(), 1, seq);
        if (st.step() == SQLITE_ROW)
            source = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    }
    // Each listed action is set back to done. For example, "12,15" updates actions 12 and 15, and
    // empty parts are skipped.
    for (const QString &n : source.split(u',', Qt::SkipEmptyParts)) {
        data::SqliteStmt st;
        if (DbError e = prepare(db, sql::kAttachedSetState, st, QString()); e.failed())
            return e;
        sqlite3_bind_int64(st.get(), 1, n.toLongLong());
        bindText(st.get(), 2, QStringLiteral("done"));
        if (const int rc = st.step(); rc != SQLITE_DONE)
            return ledgerFailure(rc, db);
    }
    // LeftAlone only when nothing was touched. With three after rows and one changed, the result
    // is Done, the count says 2, and one left-alone line follows.
    out.result = out.touched.isEmpty() ? Result::LeftAlone : Result::Done;
    out.message = QStringLiteral("已撤销从回收站的恢复：%1 条帐目回到了回收站。").arg(out.touched.size());
    if (!left.isEmpty())
        out.message += QStringLiteral("\r\n") + left.join(QStringLiteral("\r\n"));
    return DbError::none();
}

DbError takeBackImport(const data::SqliteDb &db, qint64 seq, UndoOutcome &out)
{
    // Entries reported as changed since the import are read before the removal statement runs.
    QList<EntryValues> leftAlone;
    {
        data::SqliteStmt st;
        if (DbError e = prepare(db, sql::kAttachedAddedChanged, st, QString()); e.failed())
            return e;
        sqlite3_bind_int64(st.get(), 1, seq);
        int rc;
        while ((rc = st.step()) == SQLITE_ROW)
            leftAlone.append(readEntry(st.get()));
        if (rc != SQLITE_DONE)
            return ledgerFailure(rc, db);
    }
    {
        data::SqliteStmt st;
        if (DbError e = prepare(db, sql::kAttachedAddedIds, st, QString()); e.failed())
            return e;
        sqlite3_bind_int64(st.get(), 1, seq);
        int rc;
        // `touched` takes the ids from this query, not from what the removal statement deletes.
        while ((rc = st.step()) == SQLITE_ROW)
            out.touched.append(sqlite3_column_int64(st.get(), 0));
        if (rc != SQLITE_DONE)
            return ledgerFailure(rc, db);
    }
    if (DbError e = runSeq(db, sql::kAttachedRemoveAdded, seq); e.failed())
        return e;
    // Read right after the removal, sqlite3_changes gives the rows that statement deleted.
    const int removed = sqlite3_changes(db.get());
    // Done when something was removed or nothing was left alone, so an import with no entries is
    // Done. If 0 are removed and 4 are left alone, the result is LeftAlone.
    out.result = removed > 0 || leftAlone.isEmpty() ? Result::Done : Result::LeftAlone;
    out.message = QStringLiteral("已撤销这次导入：删除了 %1 条帐目。").arg(removed);
    if (!leftAlone.isEmpty()) {
        QStringList ids;
        // At most 20 ids are listed, then an ellipsis. With 25 left alone, the first 20 are shown
        // and the count says 25.
        for (qsizetype i = 0; i < leftAlone.size() && i < 20; ++i)
            ids.append(QString::number(leftAlone[i].id));
        if (leftAlone.size() > 20)
            ids.append(QStringLiteral("…"));
        out.message += QStringLiteral("\r\n另有 %1 条帐目在导入之后已被改动或删除，保持原样（编号 %2）。")
                           .arg(leftAlone.size())
                           .arg(ids.join(QStringLiteral("、")));
    }
    return DbError::none();
}

} // namespace velmora::journal
