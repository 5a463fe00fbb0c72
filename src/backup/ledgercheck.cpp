#include "ledgercheck.h"

#include "backupsql.h"
#include "data/connection.h"

#include <QFile>
#include <QFileInfo>

namespace velmora::backup {

using data::DbError;
using data::SqliteDb;
using data::SqliteStmt;

QString runCheck(const SqliteDb &db, CheckDepth depth)
{
    if (depth == CheckDepth::Full)
        sqlite3_exec(db.get(), sql::kCheckCache, nullptr, nullptr, nullptr);
    SqliteStmt st;
    int rc = st.prepare(db.get(), QByteArray(depth == CheckDepth::Quick ? sql::kQuickCheck : sql::kIntegrityCheck));
    if (rc != SQLITE_OK)
        return db.message();
    rc = st.step();
    if (rc != SQLITE_ROW)
        return db.message();
    const QString first = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    return first == QLatin1String("ok") ? QString() : first;
}

DbError readSummary(const SqliteDb &db, const QString &fileName, LedgerSummary &out)
{
    SqliteStmt st;
    int rc = st.prepare(db.get(), QByteArray(sql::kSummary));
    if (rc == SQLITE_OK)
        rc = st.step();
    if (rc != SQLITE_ROW)
        return data::describe(rc, db, fileName);
    out.entries = sqlite3_column_int64(st.get(), 0);
    auto text = [&](int col) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st.get(), col));
        return p ? QString::fromUtf8(p) : QString();
    };
    out.firstDate = text(1);
    out.lastDate = text(2);
    return DbError::none();
}

QString dayOf(const QString &bDate) { return bDate.left(10); }

namespace {

LedgerCheck checkOnce(const QString &path, CheckDepth depth, bool writable)
{
    LedgerCheck out;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        out.state = LedgerState::Missing;
        out.error = {SQLITE_CANTOPEN, QStringLiteral("找不到帐本文件 %1。").arg(path)};
        return out;
    }
    SqliteDb db;
    out.error = data::openLedgerFile(path, db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    if (out.error.failed()) {
        switch (out.error.number & 0xFF) {
        case SQLITE_NOTADB:
            out.state = LedgerState::NotADatabase;
            break;
        case SQLITE_CORRUPT:
            out.state = LedgerState::Damaged;
            break;
        default:
            out.state = out.error.number == data::kNotALedger ? LedgerState::NotALedger : LedgerState::Unreadable;
        }
        return out;
    }
    const QString problem = runCheck(db, depth);
    if (!problem.isEmpty()) {
        const int rc = sqlite3_errcode(db.get()) & 0xFF;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_IOERR) {
            out.state = LedgerState::Unreadable;
            out.error = data::describe(rc, db, path);
        } else {
            out.state = rc == SQLITE_NOTADB ? LedgerState::NotADatabase : LedgerState::Damaged;
            out.error = {SQLITE_CORRUPT, QStringLiteral("帐本文件 %1 已损坏。（%2）").arg(path, problem)};
        }
        return out;
    }
    out.error = readSummary(db, path, out.summary);
    out.state = out.error.failed() ? LedgerState::Damaged : LedgerState::Healthy;
    return out;
}

} // namespace

LedgerCheck checkLedger(const QString &path, CheckDepth depth, bool writable)
{
    // Read first: a damaged file is judged without ever being opened for
    // writing. Only a journal left by a crash needs the writable opening
    // that rolls it back, as the program itself would.
    LedgerCheck out = checkOnce(path, depth, false);
    if (writable && out.error.number == SQLITE_READONLY_ROLLBACK)
        out = checkOnce(path, depth, true);
    return out;
}

} // namespace velmora::backup
