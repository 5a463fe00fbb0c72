/*
 * Each Query opens its own ledger connection from the program's connection string, adds the ledger
 * functions and prepares one statement. Errors name the file given by the string's Data Source.
 * The free functions make the date bounds the statements bind, and read total() results.
 */
#include "statsquery.h"

#include "data/connection.h"
#include "data/mdlsql.h"
#include "ledgerstats.h"

#include <cmath>

namespace velmora::stats {

data::DbError Query::prepare(const char *text)
{
    const QString conn = MdlSql::GetConnStr();
    fileName = data::connectionValue(conn, QStringLiteral("Data Source"));
    if (data::DbError e = data::openLedger(conn, db); e.failed())
        return e;
    int rc = addLedgerFunctions(db.get());
    if (rc == SQLITE_OK)
        rc = stmt.prepare(db.get(), QByteArray(text));
    return rc == SQLITE_OK ? data::DbError::none() : data::describe(rc, db, fileName);
}

int Query::bind(int index, const QByteArray &value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` may go away after binding.
    return sqlite3_bind_text(stmt.get(), index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

data::DbError Query::bindTexts(std::initializer_list<QByteArray> values)
{
    int index = 0;
    for (const QByteArray &v : values)
        if (const int rc = bind(++index, v); rc != SQLITE_OK)
            return error(rc);
    return data::DbError::none();
}

QByteArray firstSecond(int year, int month)
{
    return QStringLiteral("%1-%2-01 00:00:00").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')).toUtf8();
}

QByteArray lastSecond(int year, int month)
{
    return QStringLiteral("%1-%2-31 23:59:59").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')).toUtf8();
}

double columnSum(sqlite3_stmt *st, int c)
{
    // A null total() becomes NaN, so callers can tell it from 0.
    return sqlite3_column_type(st, c) == SQLITE_NULL ? std::nan("") : sqlite3_column_double(st, c);
}

} // namespace velmora::stats
