/*
 * Builds, damages and summarises ledger files for the backup tests; each helper takes only a path,
 * so a test can create a ledger, spoil it in place and compare its summary with another's. A
 * failure to create or open a file stops the whole test run through qFatal instead of failing one
 * check.
 */
#include "backupfixture.h"

#include "data/ledgerfile.h"
#include "testsupport.h"
#include "users/encodepwd.h"

#include <QDir>
#include <QFile>

namespace velmora::test {

void makeLedger(const QString &path, int rows, const QString &marker)
{
    // The user admin with password 123 is written first, so tests can sign in to any ledger made
    // here.
    if (const auto e = data::createLedgerFile(path, QStringLiteral("admin"), MdlSql::EncodePwd(QStringLiteral("123")));
        e.failed())
        qFatal("cannot create %s: %s", qUtf8Printable(path), qUtf8Printable(e.description));
    // A recursive row source fills the table in one statement; the place
    // text makes the rows big enough for copies that take a while.
    execFile(path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO BK_Books(bTitle, bMoney, bDate, bAddress, bLevel) "
                                  "SELECT '%2', i, strftime('%Y-%m-%d 12:00:00', '2020-01-01', '+' || (i - 1) || ' days'), "
                                  "printf('%.60c', 'x'), CASE i % 3 WHEN 0 THEN '收入' WHEN 1 THEN '支出' ELSE '债务' END "
                                  "FROM n")
                       .arg(rows)
                       .arg(marker));
}

void damageLedger(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        qFatal("cannot damage %s", qUtf8Printable(path));
    const qint64 page = 4096;
    // For a 40,000-byte file end is 16,384, so bytes 4,096 to 16,383 get the filler byte; a file
    // between one and four pages is filled to its end, and the file never grows.
    const qint64 end = qMin<qint64>(f.size(), 4 * page);
    f.seek(page);
    f.write(QByteArray(int(end - page), char(0xA5)));
}

QString ledgerContent(const QString &path)
{
    const auto rows = queryFile(path, QStringLiteral("SELECT count(*), group_concat(DISTINCT bTitle), min(bDate), max(bDate) FROM BK_Books"));
    // The query gives one row; its four values joined by '|' make one string two ledgers can be
    // compared by.
    return rows.value(0).join(u'|');
}

QStringList filesIn(const QString &dir)
{
    QStringList out = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return out;
}

} // namespace velmora::test
