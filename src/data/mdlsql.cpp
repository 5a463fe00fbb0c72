/*
 * Each routine prepares one statement on a fresh Prepared whose connection and statement close
 * when the inner block ends, then reports from the DbError it kept. ExecSql steps to the end and
 * shows a failure in a box, HasRows looks only at the first step and throws, and GetFirstValue
 * keeps the first column of each row and shows a failure together with the query text.
 */
#include "mdlsql.h"

#include "numbertext.h"
#include "platform/messagebox.h"
#include "platform/unhandlederror.h"
#include "run.h"
#include "sqltexts.h"

namespace velmora::MdlSql {

using namespace data;

QString GetConnStr() { return QString::fromUtf16(sql::kConnectionString); }

QString ExecSql(const Statement &statement)
{
    DbError error;
    {
        Prepared p;
        error = prepareStatement(statement, p);
        if (!error.failed()) {
            int rc;
            while ((rc = p.stmt.step()) == SQLITE_ROW) {
            } // a statement that hands back rows: they are dropped unread
            if (rc != SQLITE_DONE)
                error = stepError(rc, p);
            else if (!statement.noRowText.isEmpty() && sqlite3_changes(p.db.get()) == 0)
                error = {kNoSuchEntry, statement.noRowText};
        }
    } // the connection closes before the box shows, so no lock is held while it waits
    if (!error.failed())
        return QString();
    msgBox(error.description, QString(), MsgIcon::None);
    return error.description;
}

qint16 HasRows(const Statement &query)
{
    DbError error;
    {
        Prepared p;
        error = prepareStatement(query, p);
        if (!error.failed()) {
            const int rc = p.stmt.step();
            // Returning from inside the block still closes the Prepared as the return leaves its
            // scope.
            if (rc == SQLITE_ROW)
                return 1;
            if (rc == SQLITE_DONE)
                return 0;
            error = stepError(rc, p);
        }
    }
    throw UnhandledError(error.number, error.description);
}

QString GetFirstValue(const Statement &query)
{
    QString result;
    DbError error;
    {
        Prepared p;
        error = prepareStatement(query, p);
        // Starts at SQLITE_DONE so that a failed prepare, which skips the loop, also skips the
        // step-error check below.
        int rc = SQLITE_DONE;
        while (!error.failed() && (rc = p.stmt.step()) == SQLITE_ROW) {
            sqlite3_stmt *st = p.stmt.get();
            switch (sqlite3_column_type(st, 0)) {
            // The error ends the while condition, so reading stops here and `result` keeps the
            // previous row's value.
            case SQLITE_NULL:
                error = {kInvalidUseOfNull, QStringLiteral("无效使用 Null")};
                break;
            case SQLITE_FLOAT:
                // A float goes through numberText so that a sum reads as the grid shows numbers,
                // e.g. 749.75 as "749.75".
                result = numberText(sqlite3_column_double(st, 0));
                break;
            default:
                result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                           sqlite3_column_bytes(st, 0));
                break;
            }
        }
        if (!error.failed() && rc != SQLITE_DONE)
            error = stepError(rc, p);
    }
    if (error.failed())
        msgBox(error.description + QStringLiteral("\r\n") + query.text, QStringLiteral("提示"), MsgIcon::Information);
    return result;
}

} // namespace velmora::MdlSql
