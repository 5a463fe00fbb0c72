/*
 * Takes back one done action recorded in the journal. undoAction opens the ledger with the journal
 * attached and finds the newest done action, or the one numbered `seq`. For an import it may first
 * ask for confirmation, then runs the rest inside bothOrNeither. There it finds the action again,
 * lets takeBack undo it by kind, and marks it skipped or undone with the current time. takeBack
 * handles delete, update and insert itself and hands restore and import to takeback.cpp. Any other
 * kind follows the insert path. Every database error becomes a Failed outcome through `failed`.
 */
#include "undo.h"

#include "attached.h"
#include "takeback.h"
#include "data/connection.h"
#include "data/statements.h"
#include "entryvalues.h"
#include "journalsql.h"
#include "platform/clock.h"
#include "settle.h"

#include <QFile>
#include <QStringList>

namespace velmora::journal {

using data::DbError;
using Result = UndoOutcome::Result;

namespace {

UndoOutcome failed(const DbError &e)
{
    // The message carries the error's description, and touched is empty.
    return {Result::Failed, QStringLiteral("没有撤销：%1").arg(e.description), {}};
}

struct Newest {
    // 0 means no action was found.
    qint64 seq = 0;
    QString kind;
};

DbError newestDone(const data::SqliteDb &db, Newest &out)
{
    // Reset first, so an empty result leaves seq at 0 and is not an error.
    out = {};
    data::SqliteStmt st;
    if (DbError e = prepare(db, sql::kNewestDone, st, QString()); e.failed())
        return e;
    const int rc = st.step();
    if (rc == SQLITE_ROW) {
        out.seq = sqlite3_column_int64(st.get(), 0);
        out.kind = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1)));
    }
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? DbError::none() : ledgerFailure(rc, db);
}

// Removes the entries an insert, a restore or an import left, each only
// while it still holds those values.
DbError removeAdded(const data::SqliteDb &db, const QList<EntryValues> &after, UndoOutcome &out,
                    QList<EntryValues> &leftAlone)
{
    // Each entry is either removed and added to touched, or appended to leftAlone. A ledger error
    // stops the loop with earlier removals already made.
    for (const EntryValues &e : after) {
        bool holds = false;
        if (DbError err = ledgerHolds(db, e, holds); err.failed())
            return err;
        if (!holds) {
            leftAlone.append(e);
            continue;
        }
        data::SqliteStmt st;
        if (DbError err = prepare(db, sql::kLedgerRemove, st, QString()); err.failed())
            return err;
        sqlite3_bind_int64(st.get(), 1, e.id);
        if (const int rc = st.step(); rc != SQLITE_DONE)
            return ledgerFailure(rc, db);
        out.touched.append(e.id);
    }
    return DbError::none();
}

DbError takeBack(const data::SqliteDb &db, const Newest &action, UndoOutcome &out)
{
    // An import is dispatched before any rows are read, since it works from attached queries by
    // sequence number.
    if (action.kind == u"import")
        return takeBackImport(db, action.seq, out);
    QList<EntryValues> before, after, leftAlone;
    if (DbError e = attachedRows(db, action.seq, kBefore, before); e.failed())
        return e;
    if (DbError e = attachedRows(db, action.seq, kAfter, after); e.failed())
        return e;
    // Done by default; the branches below lower it where needed.
    out.result = Result::Done;
    if (action.kind == u"delete") {
        // A delete with no before row reports Done with an empty message and nothing touched.
        if (before.isEmpty())
            return DbError::none();
        const EntryValues &old = before.first();
        std::optional<EntryValues> occupant;
        // If another entry now uses the old id, the entry goes back under a new id; otherwise it
        // keeps its old one.
        if (DbError e = entryById(db, old.id, occupant); e.failed())
            return e;
        if (DbError e = runEntry(db, occupant ? sql::kLedgerPutBackNewId : sql::kLedgerPutBackWithId, old); e.failed())
            return e;
        // Read right after the put-back, so it is that row's id either way. For example, entry 7
        // might come back as 12. Touched is not updated for a delete.
        const qint64 id = sqlite3_last_insert_rowid(db.get());
        out.message = occupant
            ? QStringLiteral("已撤销删除：帐目「%1」已恢复。原编号 %2 已被另一条帐目占用，它现在的编号为 %3。")
                  .arg(old.title()).arg(old.id).arg(id)
            : QStringLiteral("已撤销删除：帐目「%1」已恢复，编号仍为 %2。").arg(old.title()).arg(old.id);
        return DbError::none();
    }
    if (action.kind == u"update") {
        // An update needs both its original and resulting values to be undone.
        if (before.isEmpty() || after.isEmpty()) {
            out.result = Result::LeftAlone;
            out.message = before.isEmpty() ? QStringLiteral("没有撤销：这次修改没有留下原来的内容。")
                                            : leftAloneText(before.first());
            return DbError::none();
        }
        bool holds = false;
        if (DbError e = ledgerHolds(db, after.first(), holds); e.failed())
            return e;
        if (!holds) {
            out.result = Result::LeftAlone;
            out.message = leftAloneText(after.first());
            return DbError::none();
        }
        EntryValues old = before.first();
        // The before values are written under the after row's id, the id ledgerHolds just checked.
        old.id = after.first().id;
        if (DbError e = runEntry(db, sql::kLedgerRestoreValues, old); e.failed())
            return e;
        out.touched.append(old.id);
        out.message = QStringLiteral("已撤销修改：帐目%1已恢复为修改前的内容。").arg(named(old));
        return DbError::none();
    }
    if (action.kind == u"restore")
        return takeBackRestore(db, action.seq, before, after, out);
    // insert: what it added goes again.
    if (DbError e = removeAdded(db, after, out, leftAlone); e.failed())
        return e;
    // A single left-alone entry makes the whole insert LeftAlone, even though the others were
    // removed and are listed in touched. The message names only the first after row.
    if (after.isEmpty() || !leftAlone.isEmpty()) {
        out.result = Result::LeftAlone;
        out.message = after.isEmpty() ? QStringLiteral("没有撤销：找不到这次增加的帐目。") : leftAloneText(after.first());
        return DbError::none();
    }
    out.message = QStringLiteral("已撤销增加：帐目%1已删除。").arg(named(after.first()));
    return DbError::none();
}

} // namespace

QString undoImportQuestion(int count)
{
    return QStringLiteral("撤销这次导入将删除 %1 条帐目，要继续吗？").arg(count);
}

namespace {

// Takes back the action `seq` (the newest when 0), if it is done.
UndoOutcome undoAction(const QString &ledgerPath, qint64 seq, const ConfirmImport &confirm)
{
    // Returned when there is no journal or no done action to take back.
    const UndoOutcome nothing{Result::Nothing, QStringLiteral("没有可以撤销的操作。"), {}};
    const QString journalPath = journalPathFor(ledgerPath);
    data::SqliteDb db;
    bool exists = false;
    if (DbError e = openAttached(ledgerPath, db, exists); e.failed())
        return failed(e);
    // When openAttached reports `exists` as false, Nothing is returned without an error.
    if (!exists)
        return nothing;
    // With seq 0 this finds the newest done action; otherwise the done action with that number.
    // Not finding one leaves seq at 0.
    const auto find = [&](Newest &out) -> DbError {
        if (!seq)
            return newestDone(db, out);
        out = {};
        data::SqliteStmt st;
        if (DbError e = prepare(db, sql::kDoneAction, st, QString()); e.failed())
            return e;
        sqlite3_bind_int64(st.get(), 1, seq);
        const int rc = st.step();
        if (rc == SQLITE_ROW)
            out = {sqlite3_column_int64(st.get(), 0),
                   QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1)))};
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? DbError::none() : ledgerFailure(rc, db);
    };
    Newest action;
    if (DbError e = find(action); e.failed())
        return failed(e);
    if (!action.seq)
        return nothing;
    // The question is asked only for an import, and only when a callback was given.
    if (action.kind == u"import" && confirm) {
        int count = 0;
        {
            // Finished before the question, so no lock is held while it waits.
            data::SqliteStmt st;
            if (DbError e = prepare(db, sql::kAttachedAddedCount, st, QString()); e.failed())
                return failed(e);
            sqlite3_bind_int64(st.get(), 1, action.seq);
            // The count stays 0 if the query returns no row.
            if (st.step() == SQLITE_ROW)
                count = sqlite3_column_int(st.get(), 0);
        }
        if (!confirm(count))
            return {Result::Declined, QString(), {}};
    }

    UndoOutcome out;
    const DbError e = bothOrNeither(db, [&]() -> DbError {
        // Found again under the write lock: another window may have taken
        // it back meanwhile.
        Newest still;
        if (DbError err = find(still); err.failed())
            return err;
        // Returning an error here means nothing is written, and the caller gets a Failed outcome
        // asking to try again.
        if (still.seq != action.seq)
            return {SQLITE_BUSY, QStringLiteral("撤销记录刚被另一个窗口改动，请再试一次。")};
        if (DbError err = takeBack(db, action, out); err.failed())
            return err;
        data::SqliteStmt st;
        if (DbError err = prepare(db, sql::kAttachedMark, st, journalPath); err.failed())
            return err;
        sqlite3_bind_int64(st.get(), 1, action.seq);
        // LeftAlone marks the action skipped; any other result marks it undone.
        bindText(st.get(), 2, out.result == Result::LeftAlone ? QStringLiteral("skipped") : QStringLiteral("undone"));
        bindText(st.get(), 3, data::canonicalDateTime(clock().now()));
        const int rc = st.step();
        // If the mark fails, bothOrNeither undoes the ledger change as well.
        return rc == SQLITE_DONE ? DbError::none() : failure(rc, db, journalPath);
    });
    if (e.failed())
        return failed(e);
    return out;
}

} // namespace

UndoOutcome undoNewest(const QString &ledgerPath, const ConfirmImport &confirm)
{
    // 0 asks for the newest done action of any kind.
    return undoAction(ledgerPath, 0, confirm);
}

UndoOutcome undoImport(const QString &ledgerPath, qint64 seq, const ConfirmImport &confirm)
{
    // An explicit number lets an older import be taken back. The lookup there accepts any done
    // action with that number.
    return undoAction(ledgerPath, seq, confirm);
}

} // namespace velmora::journal
