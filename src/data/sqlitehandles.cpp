/*
 * Each open or prepare first releases the handle its owner already holds, so one owner can be
 * reused, and each destructor releases whatever is left.
 */
#include "sqlitehandles.h"

#include <QString>

namespace velmora::data {

SqliteDb::~SqliteDb()
{
    if (db_)
        sqlite3_close_v2(db_);
}

int SqliteDb::open(const QByteArray &path, int flags, const char *vfs)
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    // On failure SQLite usually still sets db_, which message then reads and the destructor
    // closes.
    return sqlite3_open_v2(path.constData(), &db_, flags, vfs);
}

QString SqliteDb::message() const
{
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
}

SqliteStmt::~SqliteStmt()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

int SqliteStmt::prepare(sqlite3 *db, const QByteArray &sql, int *tail)
{
    if (stmt_) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    const char *end = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt_, &end);
    if (tail)
        *tail = end ? int(end - sql.constData()) : int(sql.size());
    return rc;
}

SqliteBackup::SqliteBackup(sqlite3 *dest, sqlite3 *source) : b_(sqlite3_backup_init(dest, "main", source, "main")) {}

SqliteBackup::~SqliteBackup()
{
    if (b_)
        sqlite3_backup_finish(b_);
}

int SqliteBackup::finish()
{
    const int rc = b_ ? sqlite3_backup_finish(b_) : SQLITE_OK;
    // Cleared so that the destructor does not finish the same backup a second time.
    b_ = nullptr;
    return rc;
}

} // namespace velmora::data
