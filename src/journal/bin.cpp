/*
 * Runs the recycle bin on the undo journal: it lists bin and import items, restores chosen
 * entries, forgets records and empties the bin. restoreFromBin opens the ledger with the journal
 * attached and, in one transaction over both files, adds a "restore" action. It then calls
 * restoreOne for each selected seq and writes the restored seqs as that action's source. The
 * listing, forget and empty calls open the journal alone and do nothing when no journal file
 * exists. All of them report through DbError or UndoOutcome rather than throwing.
 */
#include "bin.h"

#include "attached.h"
#include "data/connection.h"
#include "data/statements.h"
#include "journalsql.h"
#include "platform/clock.h"
#include "settle.h"

#include <QFile>
#include <QStringList>

namespace velmora::journal {

using data::DbError;
using Result = UndoOutcome::Result;

namespace {

// Not a failure: rolls back a restore that put nothing back.
constexpr int kNothingRestored = -1;

QString utf8(sqlite3_stmt *st, int c)
{
    // Read with the column's byte count; a NULL column yields an empty string.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
}

DbError insertRow(const data::SqliteDb &db, qint64 seq, int side, const EntryValues &e)
{
    data::SqliteStmt st;
    if (DbError err = prepare(db, sql::kAttachedInsertRow, st, QString()); err.failed())
        return err;
    sqlite3_bind_int64(st.get(), 1, seq);
    sqlite3_bind_int(st.get(), 2, side);
    // Entry values bound from ?3, after the seq and the side.
    bindEntry(st.get(), e, 3);
    const int rc = st.step();
    return rc == SQLITE_DONE ? DbError::none() : ledgerFailure(rc, db);
}

// Puts one bin entry back; appends what it did to `lines`.
DbError restoreOne(const data::SqliteDb &db, qint64 restoreSeq, qint64 seq, UndoOutcome &out, QStringList &lines,
                   bool &restored)
{
    // Cleared first, so every early return tells the caller nothing came back.
    restored = false;
    QString kind;
    {
        data::SqliteStmt st;
        if (DbError e = prepare(db, sql::kAttachedBinKind, st, QString()); e.failed())
            return e;
        sqlite3_bind_int64(st.get(), 1, seq);
        // A seq for which the bin-kind query finds no row is skipped without error.
        if (st.step() != SQLITE_ROW)
            return DbError::none(); // no longer in the bin
        kind = utf8(st.get(), 0);
    }
    QList<EntryValues> before, after;
    if (DbError e = attachedRows(db, seq, kBefore, before); e.failed())
        return e;
    if (DbError e = attachedRows(db, seq, kAfter, after); e.failed())
        return e;
    // With no before row there is nothing to put back.
    if (before.isEmpty())
        return DbError::none();
    const EntryValues &old = before.first();
    if (kind == u"delete") {
        std::optional<EntryValues> occupant;
        // If another entry now holds the old id, the deleted one is put back under a new id. For
        // example, if entry 12 was deleted and a later entry took 12, the message names 12 and the
        // new id.
        if (DbError e = entryById(db, old.id, occupant); e.failed())
            return e;
        if (DbError e = runEntry(db, occupant ? sql::kLedgerPutBackNewId : sql::kLedgerPutBackWithId, old); e.failed())
            return e;
        // The id the put-back got, in either case.
        const qint64 id = sqlite3_last_insert_rowid(db.get());
        lines.append(occupant ? QStringLiteral("帐目「%1」已恢复，原编号 %2 已被占用，现在的编号为 %3。")
                                    .arg(old.title()).arg(old.id).arg(id)
                              : QStringLiteral("帐目「%1」已恢复，编号仍为 %2。").arg(old.title()).arg(id));
        // The restored entry is read back and kept as the after side of the restore action.
        std::optional<EntryValues> now;
        if (DbError e = entryById(db, id, now); e.failed())
            return e;
        if (now)
            if (DbError e = insertRow(db, restoreSeq, kAfter, *now); e.failed())
                return e;
    } else {
        // A change is reversed only when the ledger still holds exactly what the change left; an
        // empty after side leaves holds false.
        bool holds = false;
        if (!after.isEmpty())
            if (DbError e = ledgerHolds(db, after.first(), holds); e.failed())
                return e;
        if (!holds) {
            lines.append(QStringLiteral("帐目「%1」（编号 %2）在修改之后又被改动或删除，保持原样。").arg(old.title()).arg(old.id));
            return DbError::none();
        }
        // The old values are written under the id the change left.
        EntryValues back = old;
        back.id = after.first().id;
        if (DbError e = runEntry(db, sql::kLedgerRestoreValues, back); e.failed())
            return e;
        // The restore's sides are the change's reversed: the current values before, the restored
        // ones after.
        if (DbError e = insertRow(db, restoreSeq, kBefore, after.first()); e.failed())
            return e;
        if (DbError e = insertRow(db, restoreSeq, kAfter, back); e.failed())
            return e;
        // touched lets the caller return an editor on this entry to adding.
        out.touched.append(back.id);
        lines.append(QStringLiteral("帐目「%1」（编号 %2）已恢复为修改前的内容。").arg(old.title()).arg(back.id));
    }
    // Marked "restored" within the same transaction, so the mark and the ledger change commit
    // together.
    data::SqliteStmt mark;
    if (DbError e = prepare(db, sql::kAttachedSetState, mark, QString()); e.failed())
        return e;
    sqlite3_bind_int64(mark.get(), 1, seq);
    bindText(mark.get(), 2, QStringLiteral("restored"));
    if (const int rc = mark.step(); rc != SQLITE_DONE)
        return ledgerFailure(rc, db);
    restored = true;
    return DbError::none();
}

DbError forgetSeqs(const JournalFile &j, const QList<qint64> &seqs)
{
    if (DbError e = exec(j.db(), sql::kBegin, j.path()); e.failed())
        return e;
    // Each seq's rows are removed before its action; a failure at any seq rolls back every
    // removal.
    for (const qint64 seq : seqs) {
        for (const char *text : {sql::kForgetRows, sql::kForgetAction}) {
            data::SqliteStmt st;
            DbError e = prepare(j.db(), text, st, j.path());
            if (!e.failed()) {
                sqlite3_bind_int64(st.get(), 1, seq);
                if (const int rc = st.step(); rc != SQLITE_DONE)
                    e = journalFailure(rc, j);
            }
            if (e.failed()) {
                exec(j.db(), sql::kRollback, j.path());
                return e;
            }
        }
    }
    return exec(j.db(), sql::kCommit, j.path());
}

} // namespace

namespace {

// Every row of `query` in the ledger's journal, made an item by `item`; no
// journal yet is an empty list.
template <typename Item, typename Make>
DbError listJournal(const QString &ledgerPath, const char *query, QList<Item> &out, Make item)
{
    out.clear();
    // No journal file: the list stays empty and no file is created.
    if (!QFile::exists(journalPathFor(ledgerPath)))
        return DbError::none();
    JournalFile j;
    if (DbError e = j.open(ledgerPath); e.failed())
        return e;
    data::SqliteStmt st;
    if (DbError e = prepare(j.db(), query, st, j.path()); e.failed())
        return e;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW)
        out.append(item(st.get()));
    return rc == SQLITE_DONE ? DbError::none() : journalFailure(rc, j);
}

} // namespace

DbError binItems(const QString &ledgerPath, QList<BinItem> &out)
{
    return listJournal(ledgerPath, sql::kBinEntries, out, [](sqlite3_stmt *st) {
        // Three columns, then the entry read from column 3 on.
        return BinItem{sqlite3_column_int64(st, 0), utf8(st, 1), utf8(st, 2), readEntry(st, 3)};
    });
}

DbError importItems(const QString &ledgerPath, QList<ImportItem> &out)
{
    return listJournal(ledgerPath, sql::kImports, out, [](sqlite3_stmt *st) {
        // The last field is true for any state but "done".
        return ImportItem{sqlite3_column_int64(st, 0), utf8(st, 1), utf8(st, 2), utf8(st, 3), sqlite3_column_int(st, 5),
                          utf8(st, 4) != u"done"};
    });
}

UndoOutcome restoreFromBin(const QString &ledgerPath, const QList<qint64> &seqs)
{
    data::SqliteDb db;
    bool exists = false;
    if (DbError e = openAttached(ledgerPath, db, exists); e.failed())
        return {Result::Failed, QStringLiteral("没有恢复：%1").arg(e.description), {}};
    // A missing journal or an empty selection returns before any transaction starts.
    if (!exists || seqs.isEmpty())
        return {Result::Nothing, QStringLiteral("没有选中要恢复的帐目。"), {}};
    UndoOutcome out;
    QStringList lines, restoredSeqs;
    // A failure anywhere inside rolls back both the ledger changes and the journal marks.
    const DbError e = bothOrNeither(db, [&]() -> DbError {
        data::SqliteStmt st;
        if (DbError err = prepare(db, sql::kAttachedInsertAction, st, QString()); err.failed())
            return err;
        bindText(st.get(), 1, QStringLiteral("restore"));
        bindText(st.get(), 2, data::canonicalDateTime(clock().now()));
        if (const int rc = st.step(); rc != SQLITE_DONE)
            return ledgerFailure(rc, db);
        // The action's rowid in "j", read on the shared connection.
        const qint64 restoreSeq = sqlite3_last_insert_rowid(db.get());
        for (const qint64 seq : seqs) {
            bool restored = false;
            if (DbError err = restoreOne(db, restoreSeq, seq, out, lines, restored); err.failed())
                return err;
            if (restored)
                restoredSeqs.append(QString::number(seq));
        }
        data::SqliteStmt src;
        if (DbError err = prepare(db, sql::kAttachedSetSource, src, QString()); err.failed())
            return err;
        sqlite3_bind_int64(src.get(), 1, restoreSeq);
        // The source is the restored seqs joined by commas, for example "4,7".
        bindText(src.get(), 2, restoredSeqs.join(u','));
        if (const int rc = src.step(); rc != SQLITE_DONE)
            return ledgerFailure(rc, db);
        // Nothing put back: no action that undo would find.
        return restoredSeqs.isEmpty() ? DbError{kNothingRestored, QString()} : DbError::none();
    });
    // kNothingRestored still rolled back the restore action, but its lines are reported as
    // LeftAlone, for example when every chosen entry was changed again after its change.
    if (e.failed() && e.number != kNothingRestored)
        return {Result::Failed, QStringLiteral("没有恢复：%1").arg(e.description), {}};
    out.result = restoredSeqs.isEmpty() ? Result::LeftAlone : Result::Done;
    // The message has one line per entry, separated by CRLF.
    out.message = lines.join(QStringLiteral("\r\n"));
    return out;
}

DbError forget(const QString &ledgerPath, const QList<qint64> &seqs)
{
    // With no journal file there is nothing to forget.
    if (!QFile::exists(journalPathFor(ledgerPath)))
        return DbError::none();
    JournalFile j;
    if (DbError e = j.open(ledgerPath); e.failed())
        return e;
    return forgetSeqs(j, seqs);
}

DbError emptyBin(const QString &ledgerPath)
{
    if (!QFile::exists(journalPathFor(ledgerPath)))
        return DbError::none();
    JournalFile j;
    if (DbError e = j.open(ledgerPath); e.failed())
        return e;
    QList<qint64> seqs;
    {
        // The block ends this reading statement before forgetSeqs begins its transaction; the loop
        // stops at the first result that is not a row.
        data::SqliteStmt st;
        if (DbError e = prepare(j.db(), sql::kBinSeqs, st, j.path()); e.failed())
            return e;
        while (st.step() == SQLITE_ROW)
            seqs.append(sqlite3_column_int64(st.get(), 0));
    }
    return forgetSeqs(j, seqs);
}

} // namespace velmora::journal
