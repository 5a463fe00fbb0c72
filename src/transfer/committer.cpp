/*
 * Writes a bill's rows into a ledger file inside one write transaction. It skips rows that the
 * ledger gained since the import was planned, reports progress, and lets the recorder attach to
 * the database and then record the import. The steps run in order: open, attach, begin, load the
 * ledger's counts for the bill's days, insert row by row, report a last progress, record, commit.
 * Any failure or cancellation after the transaction begins rolls it back, and the result then
 * reports nothing added.
 */
#include "committer.h"

#include "importplan.h"
#include "transfersql.h"
#include "vectorstate.h"

#include "data/connection.h"
#include "data/sqlitehandles.h"

namespace velmora::transfer {
namespace {

// Progress is asked at rows 0, 500, 1000, … and once more with the total.
constexpr int kProgressEvery = 500;

int bindText(sqlite3_stmt *st, int i, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is freed when
    // this returns.
    return sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

CommitResult commitEntries(const QString &ledgerPath, const BillRows &rows, const Progress &progress,
                           const LedgerCounts &planned, const CommitRecorder &recorder)
{
    // Whatever ran on this thread before (a workbook's XML reader) must not
    // slow the inserts.
    settleVectorState();
    CommitResult out;
    data::SqliteDb db;
    out.error = data::openLedgerFile(ledgerPath, db);
    if (out.error.failed())
        return out;
    const QString name = ledgerPath;
    if (recorder.attach)
        if (out.error = recorder.attach(db); out.error.failed())
            return out;
    // The counts are loaded after the write transaction begins, so no other writer can change them
    // before the inserts.
    int rc = sqlite3_exec(db.get(), sql::kBeginWrite, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        out.error = data::describe(rc, db, name);
        return out;
    }
    // Rolls back and clears both counts, so a failed commit never reports rows as added.
    const auto fail = [&](int code) {
        out.error = data::describe(code, db, name);
        sqlite3_exec(db.get(), sql::kRollback, nullptr, nullptr, nullptr);
        out.added = 0;
        out.duplicates = 0;
        return out;
    };
    // Entries written since the plan was made are found again here, under
    // the write lock: the ledger's entries of the bill's days, compared in
    // memory.
    LedgerCounts existing;
    const data::DbError keys = loadLedgerCounts(db, dateSpan(rows), existing);
    if (keys.failed())
        return fail(keys.number);
    // How many rows of each key this bill has met so far, among the keys the ledger already holds.
    QHash<QString, int> seen;
    data::SqliteStmt insert;
    if ((rc = insert.prepare(db.get(), QByteArray(sql::kInsertEntry))) != SQLITE_OK)
        return fail(rc);
    sqlite3_stmt *st = insert.get();
    const qint64 total = rows.size();
    for (qint64 i = 0; i < total; ++i) {
        if (progress && i % kProgressEvery == 0 && !progress(i, total)) {
            sqlite3_exec(db.get(), sql::kRollback, nullptr, nullptr, nullptr);
            out = CommitResult();
            out.cancelled = true;
            return out;
        }
        const BillRow row = rows.at(i);
        const BillEntry &e = row.entry;
        if (!existing.isEmpty()) {
            // The row is the file's occurrence planned + n of its entry; the
            // ledger now holds `now` of them.
            const QString key = entryKey(e);
            const auto now = existing.constFind(key);
            // Suppose planned is 1 and the ledger now holds 2. The first occurrence gives 1 + 0 <
            // 2, so it is skipped as a duplicate. The second gives 1 + 1 < 2, which is false, so
            // it is inserted.
            if (now != existing.cend() && planned.value(key) + seen[key]++ < now.value()) {
                ++out.duplicates;
                continue;
            }
        }
        bindText(st, 1, e.title);
        sqlite3_bind_double(st, 2, e.amount);
        bindText(st, 3, e.date);
        bindText(st, 4, e.place);
        bindText(st, 5, e.kind);
        rc = sqlite3_step(st);
        // Reset lets the one prepared statement serve every row. The next row's binds replace
        // these.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            return fail(rc);
        ++out.added;
    }
    // A cancel at the last report still undoes every insert.
    if (progress && !progress(total, total)) {
        sqlite3_exec(db.get(), sql::kRollback, nullptr, nullptr, nullptr);
        out = CommitResult();
        out.cancelled = true;
        return out;
    }
    if (recorder.record) {
        // A recording failure discards the whole result and keeps only the recorder's error.
        if (const data::DbError e = recorder.record(db, out.added); e.failed()) {
            sqlite3_exec(db.get(), sql::kRollback, nullptr, nullptr, nullptr);
            out = CommitResult();
            out.error = e;
            return out;
        }
    }
    // If the commit itself fails, fail rolls back and reports the error.
    rc = sqlite3_exec(db.get(), sql::kCommit, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    return out;
}

} // namespace velmora::transfer
