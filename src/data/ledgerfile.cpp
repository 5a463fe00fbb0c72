/*
 * Builds a new ledger file under a temporary name beside the target and hard-links it to the
 * requested path only after the schema and user are written, so the path never shows a half-built
 * file. fill works on the closed temporary file through its own connection; the temporary name is
 * removed when `tmp` goes out of scope, leaving the linked path in place.
 */
#include "ledgerfile.h"

#include "connection.h"
#include "sqltexts.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace velmora::data {
namespace {

// Any failing step returns at once; both SQLite handles close as their owners leave this scope,
// before the caller links the file.
DbError fill(const QString &tmpPath, const QString &user, const QString &scrambledPwd)
{
    SqliteDb db;
    int rc = db.open(QFile::encodeName(tmpPath), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db.get(), sql::kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return describe(rc, db, tmpPath);
    SqliteStmt ins;
    rc = ins.prepare(db.get(), QByteArray(sql::kInsertUser));
    if (rc == SQLITE_OK) {
        const QByteArray u = user.toUtf8(), p = scrambledPwd.toUtf8();
        sqlite3_bind_text(ins.get(), 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins.get(), 2, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        rc = ins.step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db.get());
    }
    if (rc != SQLITE_OK)
        return describe(rc, db, tmpPath);
    return DbError::none();
}

} // namespace

DbError createLedgerFile(const QString &path, const QString &user, const QString &scrambledPwd)
{
    const QFileInfo target(path);
    // QFileInfo reports a dangling symlink as not existing, so isSymLink is tested as well; either
    // case leaves the path as it was.
    if (target.exists() || target.isSymLink())
        return {SQLITE_CANTOPEN, QStringLiteral("%1 已经存在，没有改动它。").arg(path)};

    // Build the file under a temporary name beside the target, then link it
    // into place: link() never replaces an existing file.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.ace_ini-XXXXXX"));
    if (!tmp.open())
        return {SQLITE_CANTOPEN, QStringLiteral("无法在 %1 中创建文件：%2").arg(target.absolutePath(), tmp.errorString())};
    // Closed so that SQLite opens the file on its own; the name stays taken until `tmp` is
    // destroyed.
    tmp.close();
    if (DbError e = fill(tmp.fileName(), user, scrambledPwd); e.failed())
        return e;
    if (::link(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        const int err = errno;
        // A file appeared at the path after the first check; link refuses to replace it, so it is
        // reported like the early check.
        if (err == EEXIST)
            return {SQLITE_CANTOPEN, QStringLiteral("%1 已经存在，没有改动它。").arg(path)};
        return {SQLITE_CANTOPEN, QStringLiteral("无法创建 %1：%2").arg(path, QString::fromLocal8Bit(std::strerror(err)))};
    }
    return DbError::none(); // the temporary name goes with `tmp`
}

} // namespace velmora::data
