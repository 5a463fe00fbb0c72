/*
 * prepareStatement checks a refusal and the translation before opening the file, so a refused text
 * never opens the ledger. The caller's Prepared then owns the connection, the statement and the
 * file name that stepError uses to describe step failures.
 */
#include "run.h"

#include "platform/clock.h"
#include "sqltexts.h"
#include "translate.h"

namespace velmora::data {
namespace {

// The ledger file the connection string names, read from it once.
const QString &ledgerFileName()
{
    static const QString name = connectionValue(QString::fromUtf16(sql::kConnectionString), QStringLiteral("Data Source"));
    return name;
}

} // namespace

DbError prepareStatement(const Statement &statement, Prepared &p)
{
    if (statement.refused())
        return {kRefusedStatement, statement.refusal};
    const Translation tr = translateJet(statement.text, today());
    if (!tr.error.isEmpty())
        return {kRefusedStatement, tr.error};

    p.fileName = ledgerFileName();
    if (DbError e = openLedgerFile(p.fileName, p.db); e.failed())
        return e;
    int tail = 0;
    const int rc = p.stmt.prepare(p.db.get(), tr.sql, &tail);
    if (rc != SQLITE_OK)
        return describe(rc, p.db, p.fileName);
    // SQLite returns SQLITE_OK with no statement for a text of only blanks or comments.
    if (!p.stmt.get())
        return {kRefusedStatement, QStringLiteral("语句是空的，没有执行。")};
    // After the first statement only blanks and semicolons may follow: "select 1;" passes, "select
    // 1; delete from BK_Books" is refused.
    for (qsizetype i = tail; i < tr.sql.size(); ++i) {
        const char c = tr.sql.at(i);
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ';')
            return {kRefusedStatement, QStringLiteral("一次只能执行一条语句，没有执行。")};
    }
    return DbError::none();
}

DbError stepError(int rc, const Prepared &p) { return describe(rc, p.db, p.fileName); }

} // namespace velmora::data
