#include "committer.h"

#include "transfersql.h"

#include "data/connection.h"
#include "data/sqlitehandles.h"

namespace velmora::transfer {
namespace {

constexpr int kProgressEvery = 500;

void bindEntry(sqlite3_stmt *st, const BillEntry &e, const QByteArray &title, const QByteArray &date,
               const QByteArray &place, const QByteArray &kind, bool findOrder)
{
    if (findOrder) {
        sqlite3_bind_text(st, 1, date.constData(), int(date.size()), SQLITE_STATIC);
        sqlite3_bind_double(st, 2, e.amount);
        sqlite3_bind_text(st, 3, kind.constData(), int(kind.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 4, title.constData(), int(title.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 5, place.constData(), int(place.size()), SQLITE_STATIC);
    } else {
        sqlite3_bind_text(st, 1, title.constData(), int(title.size()), SQLITE_STATIC);
        sqlite3_bind_double(st, 2, e.amount);
        sqlite3_bind_text(st, 3, date.constData(), int(date.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 4, place.constData(), int(place.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 5, kind.constData(), int(kind.size()), SQLITE_STATIC);
    }
}

} // namespace

CommitResult commitEntries(const QString &ledgerPath, const QList<BillRow> &rows, const Progress &progress)
{
    CommitResult out;
    data::SqliteDb db;
    out.error = data::openLedgerFile(ledgerPath, db);
    if (out.error.failed())
        return out;
    const QString name = ledgerPath;
    int rc = sqlite3_exec(db.get(), sql::kBeginWrite, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        out.error = data::describe(rc, db, name);
        return out;
    }
    const auto fail = [&](int code) {
        out.error = data::describe(code, db, name);
        sqlite3_exec(db.get(), sql::kRollback, nullptr, nullptr, nullptr);
        out.added = 0;
        out.duplicates = 0;
        return out;
    };
    data::SqliteStmt find, insert;
    if ((rc = find.prepare(db.get(), QByteArray(sql::kFindEntry))) != SQLITE_OK
        || (rc = insert.prepare(db.get(), QByteArray(sql::kInsertEntry))) != SQLITE_OK)
        return fail(rc);
    const qint64 total = rows.size();
    for (qint64 i = 0; i < total; ++i) {
        if (progress && i % kProgressEvery == 0 && !progress(i, total)) {
            sqlite3_exec(db.get(), sql::kRollback, nullptr, nullptr, nullptr);
            out = CommitResult();
            out.cancelled = true;
            return out;
        }
        const BillEntry &e = rows.at(i).entry;
        const QByteArray title = e.title.toUtf8(), date = e.date.toUtf8(), place = e.place.toUtf8(),
                         kind = e.kind.toUtf8();
        bindEntry(find.get(), e, title, date, place, kind, true);
        rc = find.step();
        sqlite3_reset(find.get());
        if (rc == SQLITE_ROW) {
            ++out.duplicates;
            continue;
        }
        if (rc != SQLITE_DONE)
            return fail(rc);
        bindEntry(insert.get(), e, title, date, place, kind, false);
        rc = insert.step();
        sqlite3_reset(insert.get());
        if (rc != SQLITE_DONE)
            return fail(rc);
        ++out.added;
    }
    if (progress && !progress(total, total)) {
        sqlite3_exec(db.get(), sql::kRollback, nullptr, nullptr, nullptr);
        out = CommitResult();
        out.cancelled = true;
        return out;
    }
    rc = sqlite3_exec(db.get(), sql::kCommit, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    return out;
}

} // namespace velmora::transfer
