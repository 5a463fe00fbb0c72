#include "connection.h"

#include "sqltexts.h"

#include <QDir>
#include <QFileInfo>

namespace velmora::data {
namespace {

// A damaged ledger comes back from a copy; the message says how.
const QString kRestoreHint = QStringLiteral("\n可以在帐本所在的目录运行 velmora-backup restore 备份文件，用备份恢复帐本。");

} // namespace

QString connectionValue(const QString &connectionString, const QString &key)
{
    const auto parts = connectionString.split(u';');
    for (const QString &part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return QString();
}

DbError describe(int rc, const SqliteDb &db, const QString &fileName)
{
    const QString detail = db.message();
    QString text;
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("帐本文件 %1 正被另一个程序使用，请稍后再试。（%2）");
        break;
    case SQLITE_READONLY:
        text = QStringLiteral("帐本文件 %1 是只读的，无法写入。（%2）");
        break;
    case SQLITE_NOTADB:
        text = QStringLiteral("%1 不是帐本数据库文件。（%2）") + kRestoreHint;
        break;
    case SQLITE_CORRUPT:
        text = QStringLiteral("帐本文件 %1 已损坏。（%2）") + kRestoreHint;
        break;
    case SQLITE_CANTOPEN:
        text = QStringLiteral("无法打开帐本文件 %1。（%2）");
        break;
    case SQLITE_FULL:
        text = QStringLiteral("磁盘已满，帐本文件 %1 没有写入。（%2）");
        break;
    case SQLITE_IOERR:
        text = QStringLiteral("读写帐本文件 %1 时出错。（%2）");
        break;
    case SQLITE_CONSTRAINT:
        text = QStringLiteral("数据不符合帐本 %1 的要求，没有保存。（%2）");
        break;
    default:
        text = QStringLiteral("数据库拒绝了该语句（%1）：%2");
        break;
    }
    return {rc, text.arg(fileName, detail)};
}

DbError openLedger(const QString &connectionString, SqliteDb &db)
{
    return openLedgerFile(connectionValue(connectionString, QStringLiteral("Data Source")), db);
}

DbError openLedgerFile(const QString &fileName, SqliteDb &db, int openFlags)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        return {SQLITE_CANTOPEN,
                QStringLiteral("找不到帐本文件 %1（工作目录 %2）。").arg(fileName, QDir::currentPath())};
    if (info.isDir())
        return {SQLITE_CANTOPEN, QStringLiteral("%1 是一个目录，不是帐本文件。").arg(fileName)};

    // No CREATE flag: a file that vanishes between the check and here fails
    // instead of being made anew. A connection lives within one call on one
    // thread, so SQLite need not lock it around every call: on a view of a
    // million rows those locks cost more than reading the rows.
    int rc = db.open(QFile::encodeName(fileName),
                     (openFlags & ~SQLITE_OPEN_CREATE) | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX);
    if (rc != SQLITE_OK)
        return describe(rc, db, fileName);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A ledger file comes from anywhere: nothing stored in it may run code
    // of its own when the program writes.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);

    rc = sqlite3_exec(db.get(), sql::kPragmaSynchronous, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return describe(rc, db, fileName);
    return checkLedgerSchema(db, fileName);
}

DbError checkLedgerSchema(const SqliteDb &db, const QString &fileName)
{
    SqliteStmt check;
    int rc = check.prepare(db.get(), QByteArray(sql::kCountLedgerTables));
    if (rc == SQLITE_OK)
        rc = check.step();
    if (rc != SQLITE_ROW)
        return describe(rc, db, fileName);
    if (sqlite3_column_int(check.get(), 0) != 2)
        return {kNotALedger, QStringLiteral("%1 不是帐本数据库：缺少表 BK_Books 或 Sys_User。").arg(fileName)};
    return DbError::none();
}

} // namespace velmora::data
