#include "connection.h"

#include "sqltexts.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>

namespace velmora::data {
namespace {

// A damaged ledger comes back from a copy; the message says how.
const QString kRestoreHint = QStringLiteral("\n可以在帐本所在的目录运行 velmora-backup restore 备份文件，用备份恢复帐本。");

std::atomic<long long> g_limitMs{kStatementTimeLimit.count()};

// SQLite calls this every few thousand steps of a running statement; a
// non-zero answer interrupts it (SQLITE_INTERRUPT).
int interruptWhenLate(void *db) { return static_cast<const SqliteDb *>(db)->pastDeadline() ? 1 : 0; }

// Steps between two looks at the clock: a look costs far less than the
// steps, and a statement still stops within a millisecond of its limit.
constexpr int kProgressSteps = 10000;

QString limitText()
{
    return QString::number(double(statementTimeLimit().count()) / 1000.0, 'g', 6);
}

} // namespace

std::chrono::milliseconds statementTimeLimit() { return std::chrono::milliseconds(g_limitMs.load()); }
void setStatementTimeLimit(std::chrono::milliseconds limit) { g_limitMs.store(limit.count()); }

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
    // SQLite's message may quote names from the file, which can be of any
    // length.
    QString detail = db.message();
    if (detail.size() > 500)
        detail = detail.left(500) + u'…';
    QString text;
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("帐本文件 %1 正被另一个程序使用，请稍后再试。（%2）");
        break;
    case SQLITE_READONLY:
        if (rc == SQLITE_READONLY_DIRECTORY)
            return {rc, QStringLiteral("帐本文件 %1 所在的文件夹 %2 不能写入：保存时要在这个文件夹里建立临时的日志文件。"
                                       "请让这个文件夹可以写入后再试，帐本没有改动。（%3）")
                            .arg(fileName, QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()), detail)};
        text = QStringLiteral("帐本文件 %1 是只读的，无法写入。（%2）");
        break;
    case SQLITE_INTERRUPT:
        return {rc, QStringLiteral("帐本文件 %1 上的一条语句运行了 %2 秒仍未结束，已经中止，帐本没有改动。（%3）")
                        .arg(fileName, limitText(), detail)};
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

DbError openLedgerFile(const QString &fileName, SqliteDb &db, int openFlags, const char *vfs)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        return {SQLITE_CANTOPEN,
                QStringLiteral("找不到帐本文件 %1（工作目录 %2）。").arg(fileName, QDir::currentPath())};
    if (info.isDir())
        return {SQLITE_CANTOPEN, QStringLiteral("%1 是一个目录，不是帐本文件。").arg(fileName)};
    // A pipe or a device would block the first read for good, or never end.
    if (!info.isFile())
        return {SQLITE_CANTOPEN, QStringLiteral("%1 不是普通文件（可能是管道或设备），不是帐本文件。").arg(fileName)};

    // No CREATE flag: a file that vanishes between the check and here fails
    // instead of being made anew. A connection lives within one call on one
    // thread, so SQLite need not lock it around every call: on a view of a
    // million rows those locks cost more than reading the rows.
    int rc = db.open(QFile::encodeName(fileName),
                     (openFlags & ~SQLITE_OPEN_CREATE) | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX, vfs);
    if (rc != SQLITE_OK)
        return describe(rc, db, fileName);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // A connection runs one statement: its limit starts now.
    db.setDeadline(SqliteDb::Deadline::clock::now() + statementTimeLimit());
    sqlite3_progress_handler(db.get(), kProgressSteps, interruptWhenLate, &db);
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

} // namespace velmora::data
