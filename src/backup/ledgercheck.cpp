#include "ledgercheck.h"

#include "backupsql.h"
#include "data/connection.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>

namespace velmora::backup {

using data::DbError;
using data::SqliteDb;
using data::SqliteStmt;

namespace {

// The checks run about this many virtual machine steps per page of a ledger
// of everyday entries (some thirty to a page); a ledger of long texts takes
// fewer, and its bar jumps to the end.
constexpr qint64 kQuickStepsPerPage = 700;
constexpr qint64 kFullStepsPerPage = 1000;
constexpr int kStepsPerReport = 10000;

// A bar drawn more often than this only slows the check down.
constexpr auto kReportEvery = std::chrono::milliseconds(50);

struct CheckWatch {
    const Progress &progress;
    qint64 estimate;
    qint64 steps = 0;
    std::chrono::steady_clock::time_point shown{};
};

int reportCheck(void *p)
{
    auto *w = static_cast<CheckWatch *>(p);
    w->steps += kStepsPerReport;
    const auto now = std::chrono::steady_clock::now();
    if (now - w->shown >= kReportEvery) {
        w->shown = now;
        // Never "done" before the check has answered.
        w->progress(Stage::Checking, std::min(w->steps, w->estimate - 1), w->estimate);
    }
    return 0;
}

qint64 pageCount(const SqliteDb &db)
{
    SqliteStmt st;
    if (st.prepare(db.get(), QByteArray(sql::kPageCount)) != SQLITE_OK || st.step() != SQLITE_ROW)
        return 0;
    return sqlite3_column_int64(st.get(), 0);
}

} // namespace

QString runCheck(const SqliteDb &db, CheckDepth depth, const Progress &progress)
{
    sqlite3_exec(db.get(), sql::kReadMapped, nullptr, nullptr, nullptr);
    if (depth == CheckDepth::Full)
        sqlite3_exec(db.get(), sql::kCheckCache, nullptr, nullptr, nullptr);
    const qint64 perPage = depth == CheckDepth::Quick ? kQuickStepsPerPage : kFullStepsPerPage;
    CheckWatch watch{progress, std::max<qint64>(2, pageCount(db) * perPage)};
    // This handler takes the place of the connection's statement deadline.
    if (progress)
        sqlite3_progress_handler(db.get(), kStepsPerReport, reportCheck, &watch);
    else
        sqlite3_progress_handler(db.get(), 0, nullptr, nullptr);

    QString outcome;
    {
        SqliteStmt st;
        int rc = st.prepare(db.get(), QByteArray(depth == CheckDepth::Quick ? sql::kQuickCheck : sql::kIntegrityCheck));
        if (rc == SQLITE_OK)
            rc = st.step();
        if (rc != SQLITE_ROW) {
            outcome = db.message();
        } else {
            const auto *first = reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0));
            const QString text = first ? QString::fromUtf8(first) : QString();
            outcome = text == QLatin1String("ok") ? QString() : text;
        }
    }
    sqlite3_progress_handler(db.get(), 0, nullptr, nullptr);
    if (progress)
        progress(Stage::Checking, watch.estimate, watch.estimate);
    return outcome;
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
    SqliteStmt users;
    rc = users.prepare(db.get(), QByteArray(sql::kUsersWhoCanSignIn));
    if (rc == SQLITE_OK)
        rc = users.step();
    if (rc != SQLITE_ROW)
        return data::describe(rc, db, fileName);
    out.usersWhoCanSignIn = sqlite3_column_int64(users.get(), 0);
    return DbError::none();
}

QString dayOf(const QString &bDate) { return bDate.left(10); }

namespace {

// What keeps the program's writes from compiling: an index with a collation
// or a function of another program. Empty when there is none.
QString foreignFeature(const SqliteDb &db)
{
    for (const char *probe : {sql::kProbeEntryWrite, sql::kProbeUserWrite}) {
        SqliteStmt st;
        if (st.prepare(db.get(), QByteArray(probe)) != SQLITE_OK)
            return db.message();
    }
    return QString();
}

LedgerCheck checkOnce(const QString &path, CheckDepth depth, bool writable, const Progress &progress)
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
            out.state = out.error.number == data::kNotALedger || out.error.number == data::kForeignSchema
                            ? LedgerState::NotALedger
                            : LedgerState::Unreadable;
        }
        return out;
    }
    QString problem = runCheck(db, depth, progress);
    if (problem.isEmpty())
        problem = foreignFeature(db);
    if (!problem.isEmpty()) {
        const int rc = sqlite3_errcode(db.get()) & 0xFF;
        // Only what the check found in the file makes it damaged; a check
        // that could not run says nothing about it.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_IOERR || rc == SQLITE_INTERRUPT
            || rc == SQLITE_NOMEM) {
            out.state = LedgerState::Unreadable;
            out.error = data::describe(rc, db, path);
        } else if (rc == SQLITE_ERROR) {
            // The check could not even start: the schema names a collation
            // or a function SQLite here does not have. Another program's
            // file, whole as far as anyone here can tell.
            out.state = LedgerState::NotALedger;
            out.error = {data::kForeignSchema,
                         QStringLiteral("帐本文件 %1 用到了本程序不认识的数据库功能（%2），不是本程序的格式。"
                                        "它没有损坏，本程序不能使用它。")
                             .arg(path, problem)};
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

LedgerCheck checkLedger(const QString &path, CheckDepth depth, bool writable, const Progress &progress)
{
    // Read first: a damaged file is judged without ever being opened for
    // writing. Only a journal left by a crash needs the writable opening
    // that rolls it back, as the program itself would.
    LedgerCheck out = checkOnce(path, depth, false, progress);
    if (writable && out.error.number == SQLITE_READONLY_ROLLBACK)
        out = checkOnce(path, depth, true, progress);
    return out;
}

} // namespace velmora::backup
