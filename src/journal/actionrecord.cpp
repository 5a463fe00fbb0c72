/*
 * Keeps a safety copy of one ledger change in the journal, written before the change runs and
 * completed after it. The three before* calls set what is about to happen and share begin. begin
 * first reads the ledger on the read-only connection reader_ (the entry for a delete or change,
 * the last id for an insert), then opens and settles the journal. It then writes the action as
 * "pending" and one values row in a single committed journal transaction. finish is called once
 * after the statement on the same object: it drops the record, or reads back what the statement
 * left and hands it to writeDone.
 */
#include "actionrecord.h"

#include "data/connection.h"
#include "data/statements.h"
#include "journalsql.h"
#include "platform/clock.h"
#include "settle.h"

namespace velmora::journal {

using data::DbError;

namespace {

// Text kept as SQLITE_TEXT in UTF-8 bytes, the form bindEntry writes.
StoredValue textValue(const QString &text)
{
    StoredValue v;
    v.type = SQLITE_TEXT;
    v.bytes = text.toUtf8();
    return v;
}

} // namespace

ActionRecord::ActionRecord(const QString &ledgerPath) : ledgerPath_(ledgerPath) {}

DbError ActionRecord::beforeDelete(qint64 id)
{
    id_ = id;
    return begin("delete");
}

DbError ActionRecord::beforeChange(qint64 id)
{
    id_ = id;
    return begin("update");
}

DbError ActionRecord::beforeInsert(const QString &title, const QString &date, const QString &place, const QString &kind)
{
    // Values in the entry's order, the amount slot left as an empty StoredValue; id_ stays 0 for
    // an insert.
    intended_.values = {textValue(title), StoredValue{}, textValue(date), textValue(place), textValue(kind)};
    return begin("insert");
}

DbError ActionRecord::begin(const char *kind)
{
    kind_ = QString::fromLatin1(kind);
    // One time stamp for the whole action, written now and passed again to writeDone.
    at_ = data::canonicalDateTime(clock().now());
    // The entry as it stands, read on a read-only connection of its own. It
    // stays open, idle and holding no lock, to read back what the statement
    // left.
    {
        data::SqliteDb &ledger = reader_;
        // Any failure in this block before the journal is opened sets ledgerFault_, so the editor
        // shows the ledger's own description rather than the refusal text.
        DbError e = data::openLedgerFile(ledgerPath_, ledger, SQLITE_OPEN_READONLY);
        if (!e.failed()) {
            if (kind_ == u"insert") {
                data::SqliteStmt st;
                e = prepare(ledger, sql::kLedgerLastId, st, ledgerPath_);
                if (!e.failed()) {
                    const int rc = st.step();
                    if (rc == SQLITE_ROW)
                        lastIdBefore_ = sqlite3_column_int64(st.get(), 0);
                    else
                        e = data::describe(rc, ledger, ledgerPath_);
                }
            } else {
                e = entryById(ledger, id_, before_);
            }
        }
        if (e.failed()) {
            ledgerFault_ = true;
            return e;
        }
        // seq_ stays 0, so finish does nothing and the statement runs with no record.
        if (kind_ != u"insert" && !before_)
            return DbError::none(); // not in the ledger: the statement will say so
        if (DbError j = journal_.open(ledgerPath_); j.failed())
            return j;
        // Settled before the new record is added, so a pending record from a crash is resolved
        // first.
        if (DbError s = settlePending(journal_, ledger); s.failed())
            return s;
    }

    if (DbError e = exec(journal_.db(), sql::kBegin, journal_.path()); e.failed())
        return e;
    // Rolls back the open journal transaction, so an action is never left without its values row.
    auto fail = [this](DbError e) {
        exec(journal_.db(), sql::kRollback, journal_.path());
        return e;
    };
    data::SqliteStmt st;
    if (DbError e = prepare(journal_.db(), sql::kInsertAction, st, journal_.path()); e.failed())
        return fail(e);
    bindText(st.get(), 1, kind_);
    bindText(st.get(), 2, QStringLiteral("pending"));
    bindText(st.get(), 3, at_);
    // Parameter 4 is bound only for an insert; for a delete or change SQLite leaves it NULL.
    if (kind_ == u"insert")
        sqlite3_bind_int64(st.get(), 4, lastIdBefore_);
    if (const int rc = st.step(); rc != SQLITE_DONE)
        return fail(journalFailure(rc, journal_));
    // The action's rowid links the values row; it becomes seq_ only after the commit, so
    // recording() is true only for a durable record.
    const qint64 seq = sqlite3_last_insert_rowid(journal_.db().get());
    data::SqliteStmt row;
    if (DbError e = prepare(journal_.db(), sql::kInsertRow, row, journal_.path()); e.failed())
        return fail(e);
    sqlite3_bind_int64(row.get(), 1, seq);
    // A delete or change keeps the entry as it stood; an insert keeps what it means to add.
    sqlite3_bind_int(row.get(), 2, before_ ? kBefore : kIntended);
    bindEntry(row.get(), before_ ? *before_ : intended_, 3);
    if (const int rc = row.step(); rc != SQLITE_DONE)
        return fail(journalFailure(rc, journal_));
    // Durable from here on: the commit syncs the file (synchronous FULL).
    if (DbError e = exec(journal_.db(), sql::kCommit, journal_.path()); e.failed())
        return fail(e);
    seq_ = seq;
    return DbError::none();
}

void ActionRecord::finish(bool statementSucceeded)
{
    // Nothing was recorded, so there is nothing to mark.
    if (!seq_)
        return;
    if (!statementSucceeded) {
        dropRecord(journal_, seq_);
        // Reset so that a second finish does nothing.
        seq_ = 0;
        return;
    }
    std::optional<EntryValues> after;
    // A delete leaves no after values.
    if (kind_ != u"delete") {
        // What the statement left, read back on the reading connection.
        data::SqliteDb &ledger = reader_;
        // Every early return here leaves the record pending, for settlePending to resolve later.
        if (!ledger.get() && data::openLedgerFile(ledgerPath_, ledger, SQLITE_OPEN_READONLY).failed())
            return; // stays pending; settled next time
        if (kind_ == u"insert") {
            // The added row is looked for after lastIdBefore_ and matched against intended_; none
            // found leaves it pending.
            if (addedEntry(ledger, lastIdBefore_, intended_, after).failed() || !after)
                return;
        } else if (kind_ == u"update") {
            if (entryById(ledger, id_, after).failed())
                return;
        }
    }
    writeDone(journal_, seq_, kind_, at_, lastIdBefore_, before_, after);
}

QString refusalText(const DbError &journalError)
{
    // The fixed refusal sentence, followed by the journal error's description.
    return QStringLiteral("没有执行：无法先把这条帐目的安全副本写入撤销记录，所以这次操作不能进行。\r\n原因：%1")
        .arg(journalError.description);
}

} // namespace velmora::journal
