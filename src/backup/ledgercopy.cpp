#include "ledgercopy.h"

#include "backupsql.h"
#include "batchvfs.h"
#include "buildfile.h"
#include "data/connection.h"
#include "ledgercheck.h"
#include "platform/quitguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::backup {

using data::DbError;
using data::SqliteDb;
using data::SqliteStmt;

namespace {

// Pages per step: about 4 MB, often enough for a smooth progress bar and
// rarely enough to cost nothing.
constexpr int kPagesPerStep = 4096;

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Set when the program is asked to end while a copy runs: the copy stops
// as 取消 would stop it, and what it had written goes.
struct Stop {
    bool asked = false;
    CancelScope scope{[this] { asked = true; }};
};

DbError stopped(const QString &destName)
{
    return {SQLITE_INTERRUPT, QStringLiteral("程序退出，没有写入 %1。").arg(destName)};
}

// Opens the ledger `source` for reading and holds its read lock until `db`
// closes.
DbError openSource(const QString &source, SqliteDb &db)
{
    if (DbError e = data::openLedgerFile(source, db, SQLITE_OPEN_READONLY); e.failed())
        return e;
    sqlite3_exec(db.get(), sql::kReadMapped, nullptr, nullptr, nullptr);
    int rc = sqlite3_exec(db.get(), sql::kBeginRead, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db.get(), sql::kTouchSchema, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? DbError::none() : data::describe(rc, db, source);
}

// Copies every page of `src` into `dest`; `destName` names the target in
// the messages, `pages` receives the number copied. The copy is reported
// short of done: it is done once it is on disk. A copy stopped before its
// last step leaves `dest` as it was.
DbError runBackup(SqliteDb &dest, SqliteDb &src, const QString &destName, const Progress &progress, qint64 &pages,
                  const Stop &stop)
{
    data::SqliteBackup b(dest.get(), src.get());
    if (!b.get())
        return data::describe(sqlite3_errcode(dest.get()), dest, destName);
    int rc;
    qint64 total = 0;
    while ((rc = sqlite3_backup_step(b.get(), kPagesPerStep)) == SQLITE_OK || rc == SQLITE_DONE) {
        total = sqlite3_backup_pagecount(b.get());
        if (progress)
            progress(Stage::Copying, total - sqlite3_backup_remaining(b.get()), total + 1);
        if (rc == SQLITE_DONE || stop.asked)
            break;
    }
    pages = total;
    const int finished = b.finish();
    if (rc == SQLITE_OK)
        return stopped(destName);
    if (rc != SQLITE_DONE)
        return data::describe(rc, dest, destName);
    if (finished != SQLITE_OK)
        return data::describe(finished, dest, destName);
    return DbError::none();
}

// The copy under its temporary name must be a whole ledger before it may
// take the place of `destName`.
DbError verifyCopy(const QString &path, const QString &destName, const Progress &progress)
{
    SqliteDb db;
    // A nameless file is known to the user by the name it will take.
    if (DbError e = data::openLedgerFile(path, db, SQLITE_OPEN_READONLY, rollbackVfsName()); e.failed())
        return {e.number,
                QStringLiteral("副本 %1 没有通过检查：%2").arg(destName, QString(e.description).replace(path, destName))};
    const QString problem = runCheck(db, CheckDepth::Full, progress);
    if (!problem.isEmpty())
        return {SQLITE_CORRUPT, QStringLiteral("副本 %1 没有通过完整性检查：%2").arg(destName, problem)};
    return DbError::none();
}

bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

DbError copyLedger(const QString &source, const QString &dest, Overwrite overwrite, const Progress &progress)
{
    const QFileInfo target(dest);
    if (target.isDir())
        return {SQLITE_CANTOPEN, QStringLiteral("%1 是一个目录，不能用作备份文件。").arg(dest)};
    if (overwrite == Overwrite::Never && (target.exists() || target.isSymLink()))
        return {SQLITE_CANTOPEN, QStringLiteral("%1 已经存在，没有改动它。").arg(dest)};
    if (sameFile(source, dest))
        return {SQLITE_CANTOPEN, QStringLiteral("%1 就是要备份的帐本本身。").arg(dest)};

    // Built in the target's folder so that putting it in place is a link
    // or a rename on one file system.
    BuildFile build;
    if (DbError e = build.create(dest); e.failed())
        return e;
    const QString tmpPath = build.openPath();
    const Stop stop;
    qint64 pages = 0;
    {
        SqliteDb src;
        if (DbError e = openSource(source, src); e.failed())
            return e;
        SqliteDb out;
        int rc = out.open(QFile::encodeName(tmpPath), SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE,
                          batchingVfsName());
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(out.get(), sql::kNewCopyPragmas, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return data::describe(rc, out, dest);
        if (DbError e = runBackup(out, src, dest, progress, pages, stop); e.failed())
            return e;
    }
    if (stop.asked)
        return stopped(dest);
    // The copy's commit synced it already; this answers for a file system
    // that reports a lost write only here.
    if (!build.sync())
        return {SQLITE_IOERR, QStringLiteral("无法把备份 %1 写入磁盘：%2").arg(dest, systemError(errno))};
    if (progress)
        progress(Stage::Copying, pages + 1, pages + 1);
    if (DbError e = verifyCopy(tmpPath, dest, progress); e.failed()) {
        // A copy fails its check when the ledger itself is damaged; say so.
        SqliteDb src;
        if (!data::openLedgerFile(source, src, SQLITE_OPEN_READONLY).failed()) {
            if (const QString problem = runCheck(src, CheckDepth::Quick); !problem.isEmpty())
                return {SQLITE_CORRUPT, QStringLiteral("帐本文件 %1 已损坏（%2），没有备份。").arg(source, problem)};
        }
        return e;
    }
    if (stop.asked)
        return stopped(dest);
    if (DbError e = build.publish(dest, overwrite); e.failed())
        return e;
    syncPath(target.absolutePath(), O_RDONLY | O_DIRECTORY);
    return DbError::none();
}

DbError copyIntoLedger(const QString &source, const QString &live, const Progress &progress)
{
    if (sameFile(source, live))
        return {SQLITE_CANTOPEN, QStringLiteral("%1 就是当前的帐本，不能用它恢复自己。").arg(source)};
    DbError copied;
    const Stop stop;
    qint64 pages = 0;
    {
        SqliteDb src;
        if (DbError e = openSource(source, src); e.failed())
            return e;
        SqliteDb dest;
        // Its file layer keeps the header's rollback journal when the
        // source was in WAL mode.
        if (DbError e = data::openLedgerFile(live, dest, SQLITE_OPEN_READWRITE, rollbackVfsName()); e.failed())
            return e;
        // A ledger an older restore left in WAL mode goes back to the
        // rollback journal first: the copy below needs it.
        if (const int rc = sqlite3_exec(dest.get(), sql::kRollbackJournal, nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return data::describe(rc, dest, live);
        // The whole copy is one write transaction of `live`, guarded by its
        // rollback journal: SQLite rolls a half-done copy back on the next
        // open.
        copied = runBackup(dest, src, live, progress, pages, stop);
    }
    if (copied.failed()) {
        // After a failed write SQLite may leave the rollback to the next
        // connection: roll back now, before the user hears of it.
        SqliteDb db;
        data::openLedgerFile(live, db);
        return copied;
    }
    if (progress)
        progress(Stage::Copying, pages + 1, pages + 1);
    return verifyCopy(live, live, progress);
}

} // namespace velmora::backup
